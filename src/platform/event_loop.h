#pragma once
// The main thread's event loop (GTK) and the small pool of worker threads beside it. Every GTK and
// WebKit call runs on the main thread; other threads post their work there.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorendale::platform {

// Runs `task` on the main thread's loop, from any thread (queued, also when called on the main
// thread). Tasks run in the order they were posted.
void post_to_main(std::function<void()> task);

// The worker threads of the async runtime: tasks run in posting order on the first free thread. The
// destructor lets the running tasks finish and drops the queued ones.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> task);

  // At exit: drops the queued tasks and gives the running ones up to `grace` to finish. True when
  // every thread has ended; false when some task still runs, and then the pool must outlive it: the
  // caller ends the process rather than destroying the pool (which would wait).
  bool stop(std::chrono::milliseconds grace);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vorendale::platform
