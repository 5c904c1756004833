#pragma once
// File writes that never leave a torn file: whole-file replacement and single-write line appends.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vorendale::files {

namespace fs = std::filesystem;

// Writes `bytes` to a temporary file beside `path`, flushes it to disk, renames it over `path` and
// syncs the folder. On any failure `path` keeps its old content and the temporary file is removed.
// `mode` is the new file's permissions before the umask (0600 for files holding secrets: the
// temporary file never exists with wider ones). Errors: "Failed to write {path}: {reason}".
Result<void> write_atomically(const fs::path& path, std::string_view bytes, unsigned mode = 0666);

// Appends `line` plus "\n" with one write(2) on an O_APPEND descriptor (created 0666 before the
// umask), so concurrent writers never interleave within a line.
Result<void> append_line(const fs::path& path, std::string_view line);

// Reads a whole file. Errors: "Failed to read {path}: {reason}".
Result<std::string> read_file(const fs::path& path);

}  // namespace vorendale::files
