#pragma once
// The page's path commands: the folders the interface asks for, and joining path parts.
//
// Commands (family `path`):
//   resolve_directory {directory: "home" | "appData" | "download"} -> the folder's absolute path
//   join              {paths: [text…]}                          -> the joined, normalised path
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"

namespace vorendale::path_commands {

// Joins the parts with "/" and resolves "." and ".." lexically, without touching the file system:
// ["/a", "b/../c"] -> "/a/c"; an absolute later part does not discard the earlier ones; no part -> ".".
std::string join_paths(const std::vector<std::string>& parts);

void register_path_commands(platform::CommandTable& table);

}  // namespace vorendale::path_commands
