/*
 * Unpacks a zip archive into a folder, taking the entry list from the central directory and each
 * file's bytes from read_entry. Metadata paths are skipped; other entries must pass check_entry
 * and is_safe_entry_name before their target path is built. One running total holds the whole
 * archive, not each file, to max_bytes. The first error ends the work and leaves what was already
 * written in place.
 */
#include "skills_registry/zip_extract.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <system_error>

#include "common/io.h"
#include "common/unique_fd.h"
#include "skills_registry/os_metadata.h"
#include "skills_registry/zip_reader.h"

namespace vorendale::skills_registry::zip {

// Walks the parts of the name and tracks the depth below the start. "a/../b" goes 1, 0, 1 and
// passes; "a/../../b" reaches -1 and is refused, even though it descends again. Empty parts and
// "." leave the depth alone.
bool is_safe_entry_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  if (!name.empty() && name.front() == '/') return false;
  long depth = 0;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    // Steps past the slash; after the last part this exceeds the size and ends the loop.
    start = end + 1;
  }
  return true;
}

Result<void> extract_zip(const fs::path& archive, const fs::path& destination, uint64_t max_bytes) {
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return fail(fmt::format("Failed to create extracted import dir: {}", ec.message()));
  auto file = ZipFile::open(archive);
  if (!file) return fail(fmt::format("Failed to open zip {}: {}", archive.string(), file.error()));
  auto entries = read_central_directory(*file);
  if (!entries)
    return fail(fmt::format("Failed to read zip archive {}: {}", archive.string(), entries.error()));
  uint64_t total = 0;
  for (size_t index = 0; index < entries->size(); ++index) {
    const ZipEntry& entry = (*entries)[index];
    // Comes before the checks, so a metadata entry that would fail them does not stop the import.
    if (is_os_metadata_path(entry.name)) continue;
    if (auto r = check_entry(entry); !r)
      return fail(fmt::format("Failed to read zip entry {}: {}", index, r.error()));
    if (!is_safe_entry_name(entry.name))
      return fail(fmt::format("Zip entry contains an invalid path: {}", entry.name));
    const fs::path target = destination / entry.name;
    if (entry.is_directory()) {
      fs::create_directories(target, ec);
      if (ec) return fail(fmt::format("Failed to create extracted dir: {}", ec.message()));
      continue;
    }
    // An archive may list a file without, or before, an entry for its folder.
    if (target.has_parent_path()) {
      fs::create_directories(target.parent_path(), ec);
      if (ec) return fail(fmt::format("Failed to create extracted parent dir: {}", ec.message()));
    }
    // A later entry of the same name replaces the file whole, permissions included. O_NOFOLLOW: a
    // link planted by anyone else in the fresh folder is never written through.
    ::unlink(target.c_str());
    // Without stored permissions 0666 is used; the process umask still applies to either value.
    const unsigned mode = entry.unix_permissions().value_or(0666);
    UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!out.valid()) return fail(fmt::format("Failed to create extracted file: {}", errno_text(errno)));
    auto copied = read_entry(*file, entry, [&](std::string_view bytes) -> Result<void> {
      // Compared by subtraction, which cannot wrap because total never exceeds max_bytes. With a
      // limit of 100 and 90 written, 10 more bytes pass and 11 fail before being written.
      if (bytes.size() > max_bytes - total)
        return fail(fmt::format("the archive expands beyond {} bytes", max_bytes));
      total += bytes.size();
      if (const int err = write_all(out.get(), bytes); err != 0) return fail(errno_text(err));
      return {};
    });
    if (copied) {
      // Some write errors surface only at close, so it is checked too, but only after a good copy,
      // to keep the first error.
      if (const int err = out.close_checked(); err != 0) copied = fail(errno_text(err));
    }
    if (!copied) return fail(fmt::format("Failed to extract zip entry {}: {}", entry.name, copied.error()));
  }
  return {};
}

}  // namespace vorendale::skills_registry::zip
