#pragma once
// The page's file access: every path goes through the file scope first (absolute paths only,
// normalised), and the command then works on the path the scope gave back.
//
// Commands (family `fs`; bytes travel as base64 text):
//   exists          {path}                         -> bool
//   mkdir           {path, recursive?=false}       -> true
//   read_file       {path}                         -> base64
//   write_file      {path, contents: base64, append?} -> true (whole-file writes replace atomically)
//   read_text_file  {path}                         -> text (invalid UTF-8 shown as U+FFFD)
//   write_text_file {path, contents, append?}      -> true
//   remove          {path, recursive?=false}       -> true
//   stat            {path}                         -> {isFile, isDirectory, isSymlink, size, mtime, atime,
//                                                      readonly, mode}   (times in ms since the epoch)
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"

namespace vorendale::fs_commands {

namespace fs = std::filesystem;

// The file scope: the normalised path to use, or the refusal text.
using PathCheck = std::function<Result<fs::path>(std::string_view command, std::string_view path)>;

// Files larger than this are not read whole through the bridge.
inline constexpr std::uintmax_t kMaxReadBytes = 512ull << 20;

// Adds the commands above, each taking its `path` through `check` first.
void register_fs_commands(platform::CommandTable& table, PathCheck check);

}  // namespace vorendale::fs_commands
