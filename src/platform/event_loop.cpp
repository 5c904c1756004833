/*
 * Carries closures from one thread to another. post_to_main wraps a task in a GLib source on the
 * default main context, while WorkerPool hands tasks from a mutex-guarded queue to its threads.
 * work() counts the running tasks so that stop() can wait for them with a time limit; the
 * destructor joins without one.
 */
#include "platform/event_loop.h"

#include <glib.h>

namespace vorendale::platform {

void post_to_main(std::function<void()> task) {
  // Always queued (never run inline), so the task runs inside the loop even when posted before it
  // starts.
  auto* owned = new std::function<void()>(std::move(task));
  g_autoptr(GSource) source = g_idle_source_new();
  // Idle sources start at a lower priority; this puts tasks level with ordinary events.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  // The context takes its own reference, so the source outlives `source`.
  g_source_attach(source, nullptr);
}

WorkerPool::WorkerPool(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

bool WorkerPool::stop(std::chrono::milliseconds grace) {
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    queue_.clear();
    wake_.notify_all();
    if (!idle_.wait_for(lock, grace, [this] { return running_ == 0; })) return false;
  }
  for (auto& thread : threads_) thread.join();
  threads_.clear();
  return true;
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::work() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Tested before the queue, so no task starts once stopping has begun.
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    task();
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    idle_.notify_all();
  }
}

}  // namespace vorendale::platform
