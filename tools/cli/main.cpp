// vorendale-cli: the program's IPC commands and start-up file steps without a window.
//   vorendale-cli invoke <command> ['<json args>']
//       runs one command of the IPC command table through the window's dispatch (permission and argument
//       checks included): the result JSON on stdout (exit 0), or the error on stderr (exit 1)
//   vorendale-cli startup
//       the start-up hook's file steps with their console lines
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/json.h"
#include "lib/headless_app.h"
#include "lib/ipc_handler.h"
#include "lib/startup_hook.h"
#include "platform/command_dispatch.h"

namespace {

constexpr const char* kUsage =
    "usage: vorendale-cli invoke <command> ['<json args>']\n"
    "       vorendale-cli startup";

int invoke(vorendale::AppHandle& app, std::string_view command, std::string_view args_text) {
  auto parsed = vorendale::json::parse(args_text);
  if (!parsed) {
    vorendale::console::err("Invalid JSON arguments: " + parsed.error());
    return 1;
  }
  auto config = vorendale::compiled_app_config();
  if (!config) {
    vorendale::console::err(config.error());
    return 1;
  }
  const auto table = vorendale::build_command_table(app, *config);
  auto result =
      vorendale::platform::invoke_command(table, vorendale::permissions::scope_folders_from_environment(),
                                          command, vorendale::json::to_json(*parsed));
  if (!result) {
    vorendale::console::err(result.error());
    return 1;
  }
  vorendale::console::out(vorendale::json::dump_compact(*result));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  vorendale::HeadlessApp app;
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "invoke" && (argc == 3 || argc == 4)) return invoke(app, argv[2], argc == 4 ? argv[3] : "{}");
  if (mode == "startup" && argc == 2) {
    vorendale::run_startup_file_steps(app);
    return 0;
  }
  vorendale::console::err(kUsage);
  return 2;
}
