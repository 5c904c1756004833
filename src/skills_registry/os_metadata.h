#pragma once
// Files that an operating system leaves beside the user's own when it packs or browses a folder:
// macOS Finder's "__MACOSX" tree, ".DS_Store" and AppleDouble "._" files. Staging leaves them out
// of zips and folders alike, so they never count as a skill folder or get installed.
#include <string_view>

namespace vorendale::skills_registry {

// True for one path component that is such a file or folder.
bool is_os_metadata_name(std::string_view name);

// True when any "/"-separated component of a relative path is one.
bool is_os_metadata_path(std::string_view path);

}  // namespace vorendale::skills_registry
