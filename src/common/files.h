#pragma once
// File reads and writes that never leave a torn file: whole-file replacement, single-write appends and
// whole-file reads. Failures come back in parts (IoError); each caller words its own message.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/io.h"
#include "common/unique_fd.h"

namespace vorendale::files {

namespace fs = std::filesystem;

// A failed file operation in parts, so that each caller words its own message: the step that failed,
// the path the caller asked about, and the system's reason ("No such file or directory").
struct IoError {
  enum class Step { kOpen, kRead, kWrite, kSync, kRename };
  Step step;
  fs::path path;
  std::string reason;
  fs::path temp_path = {};  // an atomic write's temporary file, when it got that far
};

template <class T>
using IoResult = std::expected<T, IoError>;

struct AtomicWriteOptions {
  // The new file's permissions before the umask (0600 for files holding secrets: the temporary file
  // never exists with wider ones).
  unsigned mode = 0666;
};

// Writes `bytes` to a temporary file beside `path`, flushes it to disk, renames it over `path` and
// syncs the folder. On any failure `path` keeps its old content and the temporary file is removed.
// The error names `path`, the temporary file and the step that failed: kOpen (creating the
// temporary file), kWrite (writing or closing it), kSync, kRename. The write is complete once the
// rename is done: a folder that cannot be synced afterwards is reported on standard error, not as a
// failure.
IoResult<void> write_atomically(const fs::path& path, std::string_view bytes,
                                const AtomicWriteOptions& options = {});

// Appends `bytes` on an O_APPEND descriptor (created 0666 before the umask), in one write(2) unless
// the system takes less. Steps: kOpen, kWrite (writing or closing).
IoResult<void> append(const fs::path& path, std::string_view bytes);
// Appends `line` plus "\n" as one write, so concurrent writers never interleave within a line.
IoResult<void> append_line(const fs::path& path, std::string_view line);

// Reads a whole file; a folder fails with "Is a directory". Steps: kOpen, kRead.
IoResult<std::string> read_file(const fs::path& path);
// Reads a whole file that must be UTF-8 text; ill-formed content fails as kRead with the reason
// "stream did not contain valid UTF-8".
IoResult<std::string> read_text(const fs::path& path);

// For files that come from outside (skill folders, archives the user picks): opens a regular file
// (links followed) for reading and never blocks on a FIFO or a device, which fail as kOpen with
// "Is a directory" for a folder and "not a regular file" for anything else.
IoResult<UniqueFd> open_regular(const fs::path& path);
// read_file and read_text through open_regular.
IoResult<std::string> read_regular_file(const fs::path& path);
IoResult<std::string> read_regular_text(const fs::path& path);

// The plain wordings: "Failed to read {path}: {reason}" and "Failed to write {path}: {reason}".
std::string read_failure(const IoError& error);
std::string write_failure(const IoError& error);

}  // namespace vorendale::files
