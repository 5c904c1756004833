#include "lib/background_task.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "common/process.h"

namespace vorendale::testing {
namespace {

struct Seen {
  int own_nice;
  std::string child_nice;  // what `nice` prints when run from the task
};

Seen run_task(void (*start)(std::function<void()>)) {
  std::promise<Seen> seen;
  start([&seen] {
    const int own = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    auto child = process::run({"nice"});
    seen.set_value({own, child ? child->stdout_text : "nice did not run: " + child.error()});
  });
  return seen.get_future().get();
}

// Low-priority work yields the CPU, and so do the programs it runs; the ordinary kind and the
// calling thread keep theirs.
TEST(BackgroundTask, LowPriorityTasksAndTheirProgramsRunNicer) {
  const int ours = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  const Seen plain = run_task(start_background_task);
  EXPECT_EQ(plain.own_nice, ours);
  EXPECT_EQ(plain.child_nice, std::to_string(ours) + "\n");
  const Seen low = run_task(start_low_priority_background_task);
  EXPECT_EQ(low.own_nice, std::min(ours + 10, 19));
  EXPECT_EQ(low.child_nice, std::to_string(std::min(ours + 10, 19)) + "\n");
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), ours);
}

}  // namespace
}  // namespace vorendale::testing
