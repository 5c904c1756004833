#pragma once
// The page's opener (family `opener`): `open_url {url}` hands an address the opener scope allows
// (mailto:, tel:, http:, https:) to the system's default handler. Every other command of the family
// answers "Unknown command: opener:<name>" (opening paths is not granted to the page).
#include <functional>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::opener {

// The opener scope: the refusal text when the address is not allowed.
using UrlCheck = std::function<Result<void>(std::string_view command, std::string_view url)>;
// Hands the address to the system (the program's opener).
using Open = std::function<Result<void>(std::string_view uri)>;

Result<json::Json> run_opener_command(const UrlCheck& check, const Open& open, std::string_view command,
                                      const json::Json& args);

}  // namespace vorendale::opener
