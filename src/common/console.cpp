/*
 * Joins each line and its line feed in one buffer, so that a single write_all call carries both to
 * the chosen descriptor.
 */
#include "common/console.h"

#include <unistd.h>

#include <string>

#include "common/io.h"

namespace vorendale::console {

namespace {

void write_line(int fd, std::string_view line) {
  std::string text(line);
  text += '\n';
  (void)write_all(fd, text);  // printing never fails the caller
}

}  // namespace

void out(std::string_view line) { write_line(STDOUT_FILENO, line); }
void err(std::string_view line) { write_line(STDERR_FILENO, line); }

}  // namespace vorendale::console
