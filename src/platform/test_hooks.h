#pragma once
// Test and development aids of the window program, all off unless their environment variable is set:
//
//   VORENDALE_TEST_EVAL='<async JS function body>'  runs the body in the page once it has loaded,
//       prints "VORENDALE_TEST_EVAL_RESULT <json>" on stdout and ends the program through the normal
//       exit path (code 0, or 1 when the body throws).
//   VORENDALE_TEST_CONTROL=<fifo>  reads one command a line from that FIFO, standing in for what the
//       window system and the tray would deliver: "close" (the close button), "minimize",
//       "tray <item id>" (a tray menu pick), "tray-click" (a click on the tray icon), and
//       "script <JS>" (runs JS in the page once it has loaded, without waiting for it).
//   VORENDALE_AUTOMATION=1 together with --automation on the command line lets WebKitWebDriver drive
//       the main window (the driver then opens the page itself).
//   VORENDALE_TEST_DIALOG=<file>  scripted answers for the file choosers (scripted_dialogs.h).
#include <functional>
#include <memory>
#include <string>

#include "common/unique_fd.h"

typedef struct _WebKitWebView WebKitWebView;

namespace vorendale::platform {

// Runs VORENDALE_TEST_EVAL's body when set; `finish` gets the exit code.
void run_test_eval(WebKitWebView* view, std::function<void(int exit_code)> finish);

// Watches VORENDALE_TEST_CONTROL when set; each line goes to `on_command` on the main thread.
class TestControl {
 public:
  static std::unique_ptr<TestControl> from_environment(std::function<void(const std::string&)> on_command);
  ~TestControl();
  TestControl(const TestControl&) = delete;
  TestControl& operator=(const TestControl&) = delete;

 private:
  TestControl() = default;
  UniqueFd fd_;
  unsigned watch_ = 0;
  std::string pending_;
  std::function<void(const std::string&)> on_command_;
};

}  // namespace vorendale::platform
