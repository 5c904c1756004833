/*
 * Tests path components against the names macOS leaves behind, taking a whole path one
 * "/"-separated piece at a time and stopping at the first match.
 */
#include "skills_registry/os_metadata.h"

#include <algorithm>

namespace vorendale::skills_registry {

bool is_os_metadata_name(std::string_view name) {
  return name == "__MACOSX" || name == ".DS_Store" || name.starts_with("._");
}

bool is_os_metadata_path(std::string_view path) {
  std::size_t start = 0;
  // With <=, an empty path or a trailing "/" gives one last empty piece, which matches nothing.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (is_os_metadata_name(path.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace vorendale::skills_registry
