#include "common/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vorendale::console {

namespace {

void write_line(int fd, std::string_view line) {
  std::string text(line);
  text += '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // printing never fails the caller
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void out(std::string_view line) { write_line(STDOUT_FILENO, line); }
void err(std::string_view line) { write_line(STDERR_FILENO, line); }

}  // namespace vorendale::console
