#include "platform/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/event_loop.h"
#include "test_support.h"

namespace vorendale::testing {
namespace {

using platform::SingleInstance;
using Clock = std::chrono::steady_clock;

std::future<Result<std::unique_ptr<SingleInstance>>> launch_later(const fs::path& folder) {
  return std::async(std::launch::async, [folder] { return SingleInstance::acquire(folder); });
}

// Turns the main loop until `done` holds or `seconds` have passed.
bool serve_main_loop_until(const std::function<bool()>& done, int seconds = 10) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A later launch is answered while the main thread does something else (here: never turns the
// loop), ends as handed over, and the running instance hears of it on the main thread.
TEST(SingleInstance, AnswersALaterLaunchWhileTheMainThreadIsBusy) {
  TempDir dir;
  auto first = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(first) << first.error();
  ASSERT_EQ((*first)->role(), SingleInstance::Role::kPrimary);
  std::optional<std::string> heard;
  (*first)->listen([&](const std::string& working_dir) { heard = working_dir; });

  auto second = launch_later(dir.path());
  ASSERT_EQ(second.wait_for(std::chrono::seconds(3)), std::future_status::ready)
      << "the hand-over waited for the main loop";
  auto handed = second.get();
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_EQ((*handed)->role(), SingleInstance::Role::kHandedOver);

  ASSERT_TRUE(serve_main_loop_until([&] { return heard.has_value(); }));
  g_autofree char* cwd = g_get_current_dir();
  EXPECT_EQ(*heard, cwd);
}

// A client that connects and says nothing never holds up the main loop, and a real launch behind
// it is still answered.
TEST(SingleInstance, ASilentClientNeverHoldsUpTheMainLoop) {
  TempDir dir;
  auto first = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(first) << first.error();
  int launches = 0;
  (*first)->listen([&](const std::string&) { ++launches; });

  UniqueFd silent(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir / "instance.sock").string();
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(silent.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // The listener needs a moment to take the silent client; then the loop must keep turning.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  bool posted_ran = false;
  platform::post_to_main([&] { posted_ran = true; });
  const auto start = Clock::now();
  ASSERT_TRUE(serve_main_loop_until([&] { return posted_ran; }));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "the main loop waited for the silent client";

  auto second = launch_later(dir.path());
  ASSERT_TRUE(serve_main_loop_until([&] { return launches == 1; }, 20));
  auto handed = second.get();
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_EQ((*handed)->role(), SingleInstance::Role::kHandedOver);
}

// While the lock is held, the holder is alive: a later launch that gets no answer (the holder is
// stopped, or not listening yet) keeps waiting rather than becoming a second instance; it hands
// over as soon as the holder answers, and takes over once the holder is gone.
TEST(SingleInstance, ALaterLaunchWaitsWhileTheLockIsHeld) {
  TempDir dir;
  auto first = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(first) << first.error();
  auto second = launch_later(dir.path());
  // Longer than a hand-over waits for its answer.
  EXPECT_EQ(second.wait_for(std::chrono::seconds(7)), std::future_status::timeout)
      << "a launch without an answer started on its own";
  (*first)->listen([](const std::string&) {});
  ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto handed = second.get();
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_EQ((*handed)->role(), SingleInstance::Role::kHandedOver);

  // The holder stops answering at exit; the launch waiting then takes over when the lock goes, and
  // answers the launches after it.
  (*first)->stop_listening();
  auto third = launch_later(dir.path());
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  first->reset();
  ASSERT_EQ(third.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto taken = third.get();
  ASSERT_TRUE(taken) << taken.error();
  ASSERT_EQ((*taken)->role(), SingleInstance::Role::kPrimary);
  (*taken)->listen([](const std::string&) {});
  auto fourth = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(fourth) << fourth.error();
  EXPECT_EQ((*fourth)->role(), SingleInstance::Role::kHandedOver);
}

}  // namespace
}  // namespace vorendale::testing
