// The process the kill -9 runs stop: it starts up, says "ready" and waits for one line on standard
// input, so that a tracer attached meanwhile counts only the calls of the writes themselves. Then it
// performs the writes its arguments name, in order, in this one process:
//   vorendale-crash-driver startup                      the start-up hook's file steps
//   vorendale-crash-driver invoke <command> <json> ...  IPC commands through the window's dispatch
// Exit 0 when every write succeeded; 1 with the error on standard error otherwise.
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "invoke.h"
#include "lib/headless_app.h"
#include "lib/startup_hook.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  vorendale::HeadlessApp app;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool startup = mode == "startup" && argc == 2;
  const bool invoke = mode == "invoke" && argc >= 4 && argc % 2 == 0;
  if (!startup && !invoke) {
    std::fputs("usage: vorendale-crash-driver startup | invoke <command> <json args> ...\n", stderr);
    return 2;
  }
  std::cout << "ready" << std::endl;
  std::string go;
  std::getline(std::cin, go);
  if (startup) {
    vorendale::run_startup_file_steps(app);
    return 0;
  }
  std::vector<std::pair<std::string_view, std::string_view>> commands;
  for (int i = 2; i + 1 < argc; i += 2) commands.emplace_back(argv[i], argv[i + 1]);
  return vorendale::cli::invoke_commands(app, commands);
}
