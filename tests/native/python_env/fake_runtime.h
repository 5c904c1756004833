#pragma once
#include <filesystem>

namespace vorendale::testing {

// A stand-in runtime: python3 and pip3 answer --version; pip install fails for a requirements file
// that names "broken" and otherwise writes down what it was given.
void write_fake_runtime(const std::filesystem::path& resources);

}  // namespace vorendale::testing
