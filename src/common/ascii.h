#pragma once
// ASCII case mapping for protocol words (schemes, hosts, methods, file extensions, keywords): only
// A-Z and a-z change, every other byte stays as it is. Text people read uses unicode::to_lower.
#include <string>
#include <string_view>

namespace vorendale {

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

}  // namespace vorendale
