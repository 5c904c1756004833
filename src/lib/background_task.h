#pragma once
// Work the start-up hook leaves running beside the event loop (the Python preparation, the API
// server's output listener). Each task runs on its own worker thread and is not waited for.
#include <functional>

namespace vorendale {

void start_background_task(std::function<void()> task);

// The same at a low CPU priority, which the programs the task runs inherit: work that must not slow
// the window's start (the Python preparation runs pip while the page loads).
void start_low_priority_background_task(std::function<void()> task);

}  // namespace vorendale
