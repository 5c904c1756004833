/*
 * Small helpers for state kept on disk: an owner-only atomic write, a rename that sets an
 * unreadable file aside, and random hex text. The file helpers give failures back as results,
 * while the random helper throws.
 */
#include "private_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/files.h"
#include "common/time.h"

namespace vorendale::api {

Result<void> write_private_file(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return fail(fmt::format("Failed to write {}: {}", path.string(), ec.message()));
  if (auto written = files::write_atomically(path, bytes, {.mode = 0600}); !written)
    return fail(files::write_failure(written.error()));
  return {};
}

Result<std::filesystem::path> move_aside(const std::filesystem::path& path) {
  auto aside = path;
  // Appending with += extends the file name itself, so the renamed file stays in the same folder.
  aside += fmt::format(".unreadable-{}", time::utc_stamp_millis(time::now()));
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) return fail(fmt::format("Failed to move {} aside: {}", path.string(), ec.message()));
  std::fprintf(stderr, "[API] %s could not be read; kept as %s\n", path.c_str(), aside.c_str());
  return aside;
}

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  std::size_t got = 0;
  // The kernel may deliver fewer bytes than asked for, so the loop continues from the first
  // unfilled position.
  while (got < bytes) {
    const ssize_t n = ::getrandom(buffer.data() + got, bytes - got, 0);
    // A signal interrupted the call before it delivered anything; errno must be tested before the
    // general failure below.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw std::runtime_error("getrandom failed");  // the kernel's generator never fails once seeded
    got += static_cast<std::size_t>(n);
  }
  std::string out;
  out.reserve(bytes * 2);
  // Two padded digits for each byte keep the length fixed: 10 becomes "0a", not "a".
  for (unsigned char b : buffer) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace vorendale::api
