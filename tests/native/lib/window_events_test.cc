/*
 * Checks window rules against a FakeApp, which records what it is asked to do as text such as
 * "restore" or "exit 0". The event test feeds one handler at a time and compares the recorded
 * calls and the number of stop callbacks. The navigation tests first pin how an address is
 * classified, then the guard built on that choice: true for an address that stays, false for one
 * handed to the opener.
 */
#include "lib/window_events.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "lib/navigation_guard.h"
#include "test_support.h"

namespace vorendale {
namespace {

using testing::FakeApp;

TEST(WindowEvents, TrayMenuHasShowThenQuit) {
  auto items = tray_menu_items();
  // A fatal check, because the lines below index both items.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, "show");
  EXPECT_EQ(items[0].label, "显示窗口");
  EXPECT_EQ(items[1].id, "quit");
  EXPECT_EQ(items[1].label, "退出");
}

TEST(WindowEvents, HandlersAskForTheRightThing) {
  struct Case {
    const char* name;
    // `stops` counts runs of the stop callback given to on_run_event; handlers that take no such
    // callback leave it at 0.
    std::function<void(FakeApp&, int& stops)> act;
    std::vector<std::string> calls;
    int stops;
  };
  const Case cases[] = {
      {"tray show", [](FakeApp& a, int&) { on_menu_event(a, "show"); }, {"restore"}, 0},
      {"tray quit", [](FakeApp& a, int&) { on_menu_event(a, "quit"); }, {"exit 0"}, 0},
      {"other menu item", [](FakeApp& a, int&) { on_menu_event(a, "about"); }, {}, 0},
      {"icon click", [](FakeApp& a, int&) { on_tray_icon_click(a); }, {"restore"}, 0},
      {"second launch", [](FakeApp& a, int&) { on_second_launch(a); }, {"restore"}, 0},
      {"exit requested",
       [](FakeApp& a, int& stops) {
         // The flag before the callback says whether a window is visible. Only the reopen cases
         // differ by it: false restores the window, true does nothing.
         on_run_event(a, RunEvent::kExitRequested, true, [&] { ++stops; });
       },
       {},
       1},
      {"reopen while hidden",
       [](FakeApp& a, int& stops) { on_run_event(a, RunEvent::kReopen, false, [&] { ++stops; }); },
       {"restore"},
       0},
      {"reopen while visible",
       [](FakeApp& a, int& stops) { on_run_event(a, RunEvent::kReopen, true, [&] { ++stops; }); },
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own app and counter, so calls recorded by one case cannot satisfy the
    // next.
    FakeApp app;
    int stops = 0;
    c.act(app, stops);
    EXPECT_EQ(app.calls, c.calls);
    EXPECT_EQ(stops, c.stops);
  }
}

TEST(NavigationGuard, KeepsLoopbackAndOwnPagesAndSendsTheRestOut) {
  struct Case {
    const char* url;
    NavigationTarget want;
  };
  const Case cases[] = {
      {"vorendale://localhost/library", NavigationTarget::kStay},
      {"about:blank", NavigationTarget::kStay},
      {"data:text/html,<p>x</p>", NavigationTarget::kStay},
      {"blob:vorendale://localhost/1234", NavigationTarget::kStay},
      {"file:///etc/passwd", NavigationTarget::kStay},
      {"mailto:a@b.c", NavigationTarget::kStay},
      {"http://localhost:5173/", NavigationTarget::kStay},
      {"http://LOCALHOST:5173/", NavigationTarget::kStay},
      {"http://127.0.0.1:8080/path?query=1", NavigationTarget::kStay},
      {"http://[::1]:3000/", NavigationTarget::kStay},
      {"https://localhost/", NavigationTarget::kStay},
      {"http://127.0.0.2/", NavigationTarget::kExternal},
      {"http://x.localhost/", NavigationTarget::kExternal},
      {"http://localhost.example.org/", NavigationTarget::kExternal},
      {"https://example.org/", NavigationTarget::kExternal},
      {"https://localhost@example.org/", NavigationTarget::kExternal},
      {"http://[::2]/", NavigationTarget::kExternal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(classify_navigation(c.url), c.want);
  }
}

TEST(NavigationGuard, RefusesExternalAddressesEvenWhenTheOpenerFails) {
  FakeApp app;
  EXPECT_TRUE(guard_navigation(app, "http://localhost:1420/"));
  EXPECT_FALSE(guard_navigation(app, "https://example.org/a"));
  // From here on the fake opener reports this error; the guard must still answer false and write
  // the reason to stderr.
  app.opener_error = "no handler";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(guard_navigation(app, "https://example.org/b"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[NavigationGuard] Failed to open external URL https://example.org/b: no handler\n");
  // The localhost address never reached the opener, while the failed attempt is recorded like the
  // successful one.
  EXPECT_EQ(app.calls,
            (std::vector<std::string>{"open https://example.org/a", "open https://example.org/b"}));
}

}  // namespace
}  // namespace vorendale
