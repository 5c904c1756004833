/*
 * Writes shell scripts that stand in for Python and pip; the fifth argument of an install is the
 * requirements file, and successful installs append to python/installs.log.
 */
#include "fake_runtime.h"

#include "test_support.h"

namespace vorendale::testing {

void write_fake_runtime(const fs::path& resources) {
  const auto bin = resources / "python" / "bin";
  write_script(bin / "python3", "echo ' Python 3.11.9 '\n");
  write_script(bin / "pip3", R"(if [ "$1" = --version ]; then echo 'pip 23.0.1'; exit 0; fi
if grep -q broken "$5"; then echo "ERROR: No matching distribution found for broken" >&2; exit 1; fi
echo "$PYTHONHOME $*" >> "$(dirname "$0")/../installs.log"
)");
}

}  // namespace vorendale::testing
