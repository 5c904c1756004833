#include "lib/background_task.h"

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace vorendale {

namespace {

constexpr int kLowPriorityNice = 10;

}  // namespace

void start_background_task(std::function<void()> task) { std::thread(std::move(task)).detach(); }

void start_low_priority_background_task(std::function<void()> task) {
  std::thread([task = std::move(task)] {
    // On Linux the nice value is the calling thread's own, and a child forked here starts with it.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowPriorityNice);
    task();
  }).detach();
}

}  // namespace vorendale
