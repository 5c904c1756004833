/*
 * Runs the Python startup task against a faked runtime and compares its complete console output.
 * The task returns nothing to the test, so the printed lines are the evidence for what it did and
 * in which order. Progress goes to stdout and failure to stderr, and a failure must end with the
 * message that the application continues.
 */
#include "lib/python_setup.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "fake_runtime.h"
#include "startup_fixtures.h"

namespace vorendale::testing {
namespace {

TEST(PythonSetup, StartupTaskPreparesTheRuntimeOrSaysWhy) {
  {
    SCOPED_TRACE("working runtime, one skill");
    Sandbox box;
    // Takes the place of a real interpreter and supplies the versions expected below, so the test
    // needs no installed Python.
    write_fake_runtime(box.resources / "resources");
    // A skill folder with a requirements.txt is what the dependency step looks for; this one
    // accounts for the count of 1 in the output.
    write_text(box.data_dir() / "skills" / "alpha" / "requirements.txt", "requests\n");
    FakeApp app(box.resources);
    CapturedOutput output;
    run_python_startup_task(app);
    output.stop();
    const auto python = (box.resources / "resources" / "python" / "bin" / "python3").string();
    const auto skills = (box.data_dir() / "skills").string();
    // The order is part of the check: Python is verified before pip, and dependencies are
    // installed after both.
    EXPECT_EQ(output.out_lines(),
              (std::vector<std::string>{
                  "[Python] Starting Python environment initialization...",
                  "[Python] Initializing Python environment...",
                  fmt::format("[Python] Resource directory: \"{}\"", (box.resources / "resources").string()),
                  "✓ Python verified: Python 3.11.9",
                  "✓ pip verified: pip 23.0.1",
                  "[Python] Python environment verified successfully",
                  "[Python] Installing dependencies for active Skills...",
                  fmt::format("Scanning Skills directory: \"{}\"", skills),
                  "Installing requirements for alpha...",
                  "  ✓ Dependencies installed for alpha",
                  "✓ Installed dependencies for 1 Skills",
                  "[Python] ✓ Installed dependencies for 1 active Skills",
                  fmt::format("[Python] ✅ Python environment ready: \"{}\"", python),
                  fmt::format("[Python] ✅ Python environment initialized: {}", python),
              }));
    EXPECT_TRUE(output.err_lines().empty());
  }
  {
    SCOPED_TRACE("no python folder");
    Sandbox box;
    // No fake runtime is written here, so verification fails at the missing executable, and the
    // nested message has to carry each stage's prefix down to the path.
    FakeApp app(box.resources);
    CapturedOutput output;
    run_python_startup_task(app);
    output.stop();
    EXPECT_EQ(
        output.err_lines(),
        (std::vector<std::string>{
            fmt::format("[Python] ❌ Python environment setup failed: Python environment verification failed: "
                        "Python executable not found at \"{}\"",
                        (box.resources / "resources" / "python" / "bin" / "python3").string()),
            "[Python] Application will continue without Python support"}));
  }
}

}  // namespace
}  // namespace vorendale::testing
