/*
 * Verifies the Python runtime below the resource folder, installs what the skills in the user's
 * home need, and returns the path of the executable as text. Callers enter through a locked
 * wrapper around the routine; the start-up task uses it too and turns the result into console
 * lines. A missing folder or a failed verification is an error, while a failed skill installation
 * is just printed.
 */
#include "lib/python_setup.h"

#include <mutex>

#include <fmt/format.h>

#include "common/console.h"
#include "common/paths.h"
#include "common/unicode.h"
#include "python_env/python_env_manager.h"

namespace vorendale {

namespace fs = std::filesystem;

namespace {

Result<std::string> prepare(AppHandle& app) {
  console::out("[Python] Initializing Python environment...");
  auto resource_dir = app.resource_dir();
  if (!resource_dir) return fail(fmt::format("Failed to get resource directory: {}", resource_dir.error()));
  const fs::path resources = *resource_dir / "resources";
  console::out(fmt::format("[Python] Resource directory: {}", quoted_form(resources)));
  const auto manager = PythonEnvManager::from_resource_dir(resources);
  if (auto verified = manager.verify(); !verified) {
    return fail(fmt::format("Python environment verification failed: {}", verified.error()));
  }
  console::out("[Python] Python environment verified successfully");

  auto home = paths::home_dir();
  // A missing home folder fails the routine even though the runtime has passed its check.
  if (!home) return fail("Unable to determine home directory");
  const fs::path skills_dir = *home / ".vorendale" / "skills";
  std::error_code ec;
  // Without a skills folder, or when it cannot be checked, there is nothing to install and the
  // routine still succeeds.
  if (fs::exists(skills_dir, ec)) {
    console::out("[Python] Installing dependencies for active Skills...");
    auto installed = manager.install_all_skills(skills_dir);
    // The runtime itself is verified by now, so the caller still gets its path.
    if (!installed) {
      console::err(fmt::format("[Python] ⚠️  Failed to install active Skills: {}", installed.error()));
    } else if (!installed->empty()) {
      console::out(fmt::format("[Python] ✓ Installed dependencies for {} active Skills", installed->size()));
    }
  }
  console::out(
      fmt::format("[Python] ✅ Python environment ready: {}", quoted_form(manager.get_python_path())));
  // A path may hold bytes that are not UTF-8, but the result is text; for such a path the string
  // can differ from the name on disk.
  return unicode::make_valid_utf8(manager.get_python_path().native());
}

}  // namespace

Result<std::string> setup_python_environment(AppHandle& app) {
  // The start-up task and the IPC command may both ask; pip runs against one runtime at a time.
  static std::mutex preparing;
  // A second caller waits here and then goes through the whole routine again; no earlier result is
  // reused.
  std::lock_guard lock(preparing);
  return prepare(app);
}

void run_python_startup_task(AppHandle& app) {
  console::out("[Python] Starting Python environment initialization...");
  auto prepared = setup_python_environment(app);
  if (prepared) {
    console::out(fmt::format("[Python] ✅ Python environment initialized: {}", *prepared));
    return;
  }
  console::err(fmt::format("[Python] ❌ Python environment setup failed: {}", prepared.error()));
  console::err("[Python] Application will continue without Python support");
}

}  // namespace vorendale
