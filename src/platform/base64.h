#pragma once
// Base64 (RFC 4648, with padding): how bytes travel through the page's JSON bridge.
#include <string>
#include <string_view>

#include "common/result.h"

namespace vorendale::base64 {

std::string encode(std::string_view bytes);
// Padding is required; white space and any other character outside the alphabet fail.
Result<std::string> decode(std::string_view text);

}  // namespace vorendale::base64
