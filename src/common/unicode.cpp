/*
 * Changes case, trims, checks and repairs UTF-8, and decodes older character sets, using ICU. Case
 * mapping and decoding go through a UTF-16 UnicodeString and back, while trimming and checking
 * walk the UTF-8 bytes in place with ICU's U8 macros. Those macros report an ill-formed sequence
 * as a negative code point, which each loop tests before using the character.
 */
#include "common/unicode.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace vorendale::unicode {

namespace {

icu::UnicodeString from_utf8(std::string_view text) {
  // Ill-formed sequences become U+FFFD.
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string to_lower(std::string_view text) {
  icu::UnicodeString s = from_utf8(text);
  s.toLower(icu::Locale::getRoot());
  return to_utf8(s);
}

std::string to_upper(std::string_view text) {
  icu::UnicodeString s = from_utf8(text);
  s.toUpper(icu::Locale::getRoot());
  return to_utf8(s);
}

// The result is a view into the caller's bytes, so it must not outlive them. An ill-formed
// sequence counts as text and stops the trimming on its side. With U+00A0, a space and "a", start
// moves from 0 to 2 to 3.
std::string_view trim(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t prev = end;
    UChar32 c;
    // Stepping back is bounded by start, so text that is all white space ends with both marks
    // equal and an empty view.
    U8_PREV(bytes, start, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool is_blank(std::string_view text) { return trim(text).empty(); }

bool is_valid_utf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int64_t>(bytes.size());
  std::int64_t i = 0;
  while (i < length) {
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    // Decode in a window no longer than one sequence (U8_NEXT takes 32-bit offsets).
    const std::int32_t window = static_cast<std::int32_t>(std::min<std::int64_t>(4, length - i));
    std::int32_t j = 0;
    UChar32 c;
    U8_NEXT(data + i, j, window, c);
    if (c < 0) return false;
    i += j;
  }
  return true;
}

std::string make_valid_utf8(std::string_view bytes) {
  // Well-formed input, the usual case, is copied whole; the loop below runs only when something
  // must be replaced.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int64_t>(bytes.size());
  std::string out;
  out.reserve(bytes.size() + 8);
  std::int64_t i = 0;
  while (i < length) {
    if (data[i] < 0x80) {
      out += static_cast<char>(data[i++]);
      continue;
    }
    const std::int32_t window = static_cast<std::int32_t>(std::min<std::int64_t>(4, length - i));
    std::int32_t j = 0;
    UChar32 c;
    U8_NEXT(data + i, j, window, c);
    // For "a", E2 82, "b" the two bytes of the cut-off sequence are consumed together (j = 2),
    // giving "a", one U+FFFD and "b".
    if (c < 0) {
      out += "\xEF\xBF\xBD";  // one U+FFFD per maximal ill-formed subpart
    } else {
      out.append(bytes.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
    }
    i += j;
  }
  return out;
}

std::optional<std::string> decode_charset(std::string_view bytes, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), &ucnv_close);
  // ICU warnings are not failures here. The check must come before the converter is used, since it
  // is null when opening failed.
  if (U_FAILURE(status)) return std::nullopt;
  // Stop at the first byte sequence the set does not define instead of substituting it.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto length = static_cast<std::int32_t>(bytes.size());
  icu::UnicodeString text(bytes.data(), length, converter.get(), status);
  if (U_FAILURE(status)) return std::nullopt;
  return to_utf8(text);
}

}  // namespace vorendale::unicode
