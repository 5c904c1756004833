#pragma once
// Work the start-up hook leaves running beside the event loop (the Python preparation, the API
// server's output listener). Each task runs on its own worker thread and is not waited for.
#include <functional>

namespace vorendale {

void start_background_task(std::function<void()> task);

}  // namespace vorendale
