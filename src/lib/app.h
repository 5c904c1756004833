#pragma once

namespace vorendale {

// Builds the application and runs its event loop on the calling (main) thread; returns the exit code.
int run();

}  // namespace vorendale
