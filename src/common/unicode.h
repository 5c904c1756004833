#pragma once
// Unicode text operations with the root locale's full mappings (ICU).
#include <optional>
#include <string>
#include <string_view>

namespace vorendale::unicode {

// Full case mapping, root locale: final sigma and one-to-many mappings ("ß" upper-cases to "SS").
// Invalid UTF-8 sequences become U+FFFD.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// Removes leading and trailing characters with the Unicode White_Space property.
std::string_view trim(std::string_view text);
bool is_blank(std::string_view text);

// True when `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);
// Replaces every ill-formed sequence with U+FFFD.
std::string make_valid_utf8(std::string_view bytes);

// Converts `bytes` in the named legacy character set ("GB18030", "ibm-437", any name ICU knows) to
// UTF-8. None when a byte sequence is not valid in that set or the set is unknown.
std::optional<std::string> decode_charset(std::string_view bytes, const char* charset);

}  // namespace vorendale::unicode
