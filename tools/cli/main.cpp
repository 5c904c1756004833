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
#include <utility>

#include "common/console.h"
#include "invoke.h"
#include "lib/headless_app.h"
#include "lib/startup_hook.h"

namespace {

constexpr const char* kUsage =
    "usage: vorendale-cli invoke <command> ['<json args>']\n"
    "       vorendale-cli startup";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  vorendale::HeadlessApp app;
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "invoke" && (argc == 3 || argc == 4)) {
    const std::pair<std::string_view, std::string_view> command{argv[2], argc == 4 ? argv[3] : "{}"};
    return vorendale::cli::invoke_commands(app, {&command, 1});
  }
  if (mode == "startup" && argc == 2) {
    vorendale::run_startup_file_steps(app);
    return 0;
  }
  vorendale::console::err(kUsage);
  return 2;
}
