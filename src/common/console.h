#pragma once
// Console lines of the shell: each line goes out whole, with its line feed, in one write, so lines
// from the start-up hook and the background tasks never mix.
#include <string_view>

namespace vorendale::console {

void out(std::string_view line);  // standard output
void err(std::string_view line);  // standard error

}  // namespace vorendale::console
