/*
 * Gives each of two documents in the data folder the content of its shipped default unless it
 * already has some. The entry point creates the folder, then examines each target and hands the
 * finding to the seeding step, which acts on it without classifying the file again. What cannot be
 * read as text is renamed before the default takes its place. The first failure ends the run, so a
 * document later in the list is then left as it was.
 */
#include "lib/prompt_documents.h"

#include <fmt/format.h>

#include "common/console.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/time.h"
#include "common/unicode.h"

namespace vorendale {

namespace fs = std::filesystem;

namespace {

// The same name is used in the data folder and below resources/client-defaults, so an entry added
// here needs a shipped file of that name.
constexpr const char* kDocuments[] = {"AGENTS.md", "SOUL.md"};

// What lies at the document's path.
enum class Found { kMissing, kContent, kBlank, kUndecodable, kNotAFile };

Found examine(const fs::path& target) {
  std::error_code ec;
  // The status follows symbolic links: a link to a regular file is judged by that file's text, and
  // a dangling link counts as missing.
  const auto status = fs::status(target, ec);
  if (!fs::exists(status)) return Found::kMissing;
  if (!fs::is_regular_file(status)) return Found::kNotAFile;
  auto text = files::read_text(target);
  // Any failure to read ends up here, not just bad encoding, so the file is backed up and not
  // overwritten.
  if (!text) return Found::kUndecodable;
  return unicode::is_blank(*text) ? Found::kBlank : Found::kContent;
}

// A document we cannot read as text may still be the user's: keep it beside, under a dated name.
Result<void> back_up(const fs::path& target) {
  const std::string stamp = time::local_format(time::now(), "%Y%m%d_%H%M%S");
  fs::path backup = target;
  backup += ".bak-" + stamp;
  std::error_code ec;
  // A rename can replace an existing file, so a free name is sought first: a second backup within
  // the same second gets "-1" after the stamp, a third "-2". Looking at the link itself makes a
  // dangling link count as taken.
  for (int n = 1; fs::exists(fs::symlink_status(backup, ec)); ++n) {
    backup = target;
    backup += fmt::format(".bak-{}-{}", stamp, n);
  }
  fs::rename(target, backup, ec);
  if (ec) return fail(fmt::format("Failed to back up prompt document {}: {}", target.string(), ec.message()));
  console::out(fmt::format("[PromptDocuments] Kept unreadable {} as {}", target.string(), backup.string()));
  return {};
}

Result<void> seed(const fs::path& target, const fs::path& bundled, Found found) {
  // The default is read before the target is touched: if it cannot be read, the user's file keeps
  // its name and place.
  auto text = files::read_text(bundled);
  if (!text) {
    return fail(
        fmt::format("Failed to read bundled prompt document {}: {}", bundled.string(), text.error().reason));
  }
  if (found == Found::kNotAFile) {
    std::error_code ec;
    const auto why = fs::is_directory(target, ec) ? std::make_error_code(std::errc::is_a_directory).message()
                                                  : std::string("not a regular file");
    return fail(fmt::format("Failed to write prompt document {}: {}", target.string(), why));
  }
  // Missing and blank documents skip the backup, as they hold nothing to keep. A failed backup
  // stops here, before the write could replace the file.
  if (found == Found::kUndecodable) {
    if (auto kept = back_up(target); !kept) return kept;
  }
  if (auto written = files::write_atomically(target, *text); !written) {
    return fail(
        fmt::format("Failed to write prompt document {}: {}", target.string(), written.error().reason));
  }
  console::out(fmt::format("[PromptDocuments] Initialized {} from {}", target.string(), bundled.string()));
  return {};
}

}  // namespace

Result<void> initialize_prompt_documents(const AppHandle& app) {
  auto home = paths::home_dir();
  if (!home) return fail("Unable to determine home directory");
  const fs::path data_dir = *home / ".vorendale";
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec) return fail(fmt::format("Failed to create {}: {}", data_dir.string(), ec.message()));
  auto resource_dir = app.resource_dir();
  if (!resource_dir) return fail(fmt::format("Failed to get resource directory: {}", resource_dir.error()));

  for (const char* name : kDocuments) {
    const fs::path target = data_dir / name;
    const Found found = examine(target);
    if (found == Found::kContent) continue;
    if (auto seeded = seed(target, *resource_dir / "resources" / "client-defaults" / name, found); !seeded) {
      return seeded;
    }
  }
  return {};
}

}  // namespace vorendale
