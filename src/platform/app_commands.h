#pragma once
// The page's application-info commands (family `app`): `name` and `version`, no arguments.
// Every other command of the family answers "Unknown command: app:<name>".
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::app_commands {

struct AppIdentity {
  std::string_view name;     // "Vorendale"
  std::string_view version;  // "1.6.14"
};

Result<json::Json> run_app_command(const AppIdentity& identity, std::string_view command);

}  // namespace vorendale::app_commands
