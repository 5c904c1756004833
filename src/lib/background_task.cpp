#include "lib/background_task.h"

#include <thread>

namespace vorendale {

void start_background_task(std::function<void()> task) { std::thread(std::move(task)).detach(); }

}  // namespace vorendale
