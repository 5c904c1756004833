/*
 * Answers the page's two path commands, one looking up a folder by name and the other joining text
 * without touching the disk.
 */
#include "platform/path_commands.h"

#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "common/paths.h"
#include "platform/ipc_args.h"

namespace vorendale::path_commands {

namespace {

namespace fs = std::filesystem;

// The name is matched exactly, case included. An unknown name and a known folder that cannot be
// determined give different errors.
Result<std::string> resolve_directory(std::string_view name) {
  std::optional<fs::path> folder;
  if (name == "home") {
    folder = paths::home_dir();
  } else if (name == "appData") {
    folder = paths::app_data_dir();
  } else if (name == "download") {
    folder = paths::xdg_user_dir("DOWNLOAD");
  } else {
    return fail(fmt::format("Unknown directory: {}", name));
  }
  if (!folder) return fail(fmt::format("Unable to determine the {} directory", name));
  return folder->string();
}

}  // namespace

// Empty parts are skipped, so ["", "a"] gives "a" and not "/a". A slash is added only where the
// text so far lacks one: ["/a/", "/b"] first gives "/a//b", and normalising reduces that to
// "/a/b".
std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += part;
  }
  if (joined.empty()) return ".";
  // Normalising can leave a trailing slash, as "/a/b/.." becomes "/a/". The loop strips it to "/a"
  // but keeps a lone "/".
  std::string normal = fs::path(joined).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal.empty() ? "." : normal;
}

void register_path_commands(platform::CommandTable& table) {
  table.add("path:resolve_directory", platform::CommandKind::kSync,
            [](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto name = ipc::string_arg(command, args, "directory");
              if (!name) return fail(std::move(name.error()));
              auto folder = resolve_directory(*name);
              if (!folder) return fail(std::move(folder.error()));
              return *folder;
            });
  table.add("path:join", platform::CommandKind::kSync,
            [](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto list = ipc::array_arg(command, args, "paths");
              if (!list) return fail(std::move(list.error()));
              std::vector<std::string> parts;
              for (const auto& part : *list) {
                // One part that is not a text fails the whole command; nothing is converted or
                // left out.
                if (!part.is_string())
                  return fail(ipc::invalid_argument_error(command, "paths", "a list of texts"));
                parts.push_back(part.get<std::string>());
              }
              return join_paths(parts);
            });
}

}  // namespace vorendale::path_commands
