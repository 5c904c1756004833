#pragma once
// The low-level kit under every file and descriptor helper: the system's error texts, whole writes to
// a descriptor and existence checks.
#include <filesystem>
#include <string>
#include <string_view>

namespace vorendale {

// The system's description of an errno value ("No such file or directory").
std::string errno_text(int error);

// Writes all of `bytes` to `fd`, resuming after short writes and EINTR. Returns 0 or the errno (EIO
// when the descriptor accepts nothing). Safe between fork and exec: it only calls write(2).
int write_all(int fd, std::string_view bytes);

// True when the path's metadata can be read, following symbolic links: a dangling link, a missing
// path and one that cannot be looked at are all false.
bool path_exists(const std::filesystem::path& path);

}  // namespace vorendale
