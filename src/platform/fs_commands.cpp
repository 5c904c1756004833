/*
 * Registers the page's file commands and carries them out with std::filesystem, lstat and the
 * shared file helpers. A call reads `path`, passes it through the scope check and then runs its
 * action on the path the check returned. Failures travel back as error text in a Result, and
 * actions without data of their own answer true through done(). No state is kept between calls.
 */
#include "platform/fs_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "common/files.h"
#include "common/io.h"
#include "platform/base64.h"
#include "platform/ipc_args.h"

namespace vorendale::fs_commands {

namespace {

Result<std::string> read_whole(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return fail(fmt::format("Failed to read {}: {}", path.string(), ec.message()));
  // The size is tested before reading, so an oversized file is refused without being loaded. A
  // file of exactly 512 MiB still passes.
  if (size > kMaxReadBytes) {
    return fail(
        fmt::format("Failed to read {}: the file is larger than {} bytes", path.string(), kMaxReadBytes));
  }
  auto bytes = files::read_file(path);
  if (!bytes) return fail(files::read_failure(bytes.error()));
  return std::move(*bytes);
}

Result<void> write_bytes(const fs::path& path, std::string_view bytes, bool append) {
  auto written = append ? files::append(path, bytes) : files::write_atomically(path, bytes);
  if (!written) return fail(files::write_failure(written.error()));
  return {};
}

Result<void> make_directory(const fs::path& path, bool recursive) {
  std::error_code ec;
  // create_directories accepts a folder that already exists, so a recursive mkdir can be repeated
  // without an error.
  if (recursive) {
    fs::create_directories(path, ec);
  } else if (!fs::create_directory(path, ec) && !ec) {
    // create_directory returns false with no error when the folder is already there. Setting one
    // here makes a plain mkdir succeed only when it created the folder.
    ec = std::make_error_code(std::errc::file_exists);
  }
  if (ec) return fail(fmt::format("Failed to create directory {}: {}", path.string(), ec.message()));
  return {};
}

Result<void> remove_path(const fs::path& path, bool recursive) {
  std::error_code ec;
  // Neither remove nor remove_all reports a missing path as an error, so it is tested here.
  // symlink_status looks at the link itself, which lets a link with a missing target be removed.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    return fail(fmt::format("Failed to remove {}: {}", path.string(), errno_text(ENOENT)));
  }
  if (recursive) {
    fs::remove_all(path, ec);
  } else {
    // Without `recursive`, a folder must be empty, or this gives an error.
    fs::remove(path, ec);
  }
  if (ec) return fail(fmt::format("Failed to remove {}: {}", path.string(), ec.message()));
  return {};
}

// Whole milliseconds, with the rest cut off: 1 s and 500,999,999 ns give 1000 + 500 = 1500. The
// seconds are widened to 64 bits before the multiplication.
json::Json millis(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

Result<json::OrderedJson> stat_path(const fs::path& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    return fail(fmt::format("Failed to get information about {}: {}", path.string(), errno_text(errno)));
  }
  struct stat target = link;
  // Type, size, times and mode describe a link's target, while `isSymlink` describes the path
  // itself. When the target cannot be reached the link's own data stands in, so `isFile` and
  // `isDirectory` are both false.
  if (S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) != 0) target = link;
  // `readonly` looks at the owner's write bit alone: 0444 gives true and 0644 gives false. `mode`
  // drops the file type bits, so 0100644 becomes 0644, which is 420 in the JSON.
  return json::Json{{"isFile", S_ISREG(target.st_mode)},
                    {"isDirectory", S_ISDIR(target.st_mode)},
                    {"isSymlink", S_ISLNK(link.st_mode)},
                    {"size", static_cast<std::uint64_t>(target.st_size)},
                    {"mtime", millis(target.st_mtim)},
                    {"atime", millis(target.st_atim)},
                    {"readonly", (target.st_mode & S_IWUSR) == 0},
                    {"mode", static_cast<std::uint32_t>(target.st_mode & 07777)}};
}

// The entries of one folder, sorted by name. Symbolic links are reported as links and never followed:
// `isDirectory` and `isFile` describe the entry itself, so a link to a folder is neither.
Result<json::OrderedJson> list_directory(const fs::path& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return fail(fmt::format("Failed to read directory {}: {}", path.string(), ec.message()));
  std::vector<json::OrderedJson> entries;
  // A failed increment sets `ec` and turns the iterator into the end iterator, so the loop stops
  // by itself. The check after the loop covers that case and the break, and drops the partial
  // list.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const auto status = it->symlink_status(ec);
    if (ec) break;
    entries.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", fs::is_directory(status)},
                       {"isFile", fs::is_regular_file(status)},
                       {"isSymlink", fs::is_symlink(status)}});
  }
  if (ec) return fail(fmt::format("Failed to read directory {}: {}", path.string(), ec.message()));
  // Names are compared byte by byte, so "Zoo" comes before "apple".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a["name"].template get<std::string>() < b["name"].template get<std::string>();
  });
  return json::OrderedJson(std::move(entries));
}

// An absent flag counts as false; an error from reading it is passed on.
Result<bool> flag(std::string_view command, const json::Json& args, std::string_view key) {
  auto value = ipc::optional_bool_arg(command, args, key);
  if (!value) return fail(std::move(value.error()));
  return value->value_or(false);
}

// The `contents` to write: base64 for the binary command, the text itself otherwise.
Result<std::string> contents_arg(std::string_view command, const json::Json& args, bool binary) {
  auto text = ipc::string_arg(command, args, "contents");
  // Hands back the error as well as the plain text; what remains below is binary text to decode.
  if (!text || !binary) return text;
  auto bytes = base64::decode(*text);
  if (!bytes) return fail(ipc::invalid_argument_error(command, "contents", "base64 text"));
  return bytes;
}

// The write commands' arguments after `path`: `contents`, then `append`; then the write.
Result<void> write_contents(std::string_view command, const json::Json& args, const fs::path& path,
                            bool binary) {
  // Both arguments are read before the file is touched, so a bad `append` leaves it unchanged.
  auto contents = contents_arg(command, args, binary);
  if (!contents) return fail(std::move(contents.error()));
  auto append = flag(command, args, "append");
  if (!append) return fail(std::move(append.error()));
  return write_bytes(path, *contents, *append);
}

// Gives actions without a result of their own the answer true, and keeps their error text.
Result<json::OrderedJson> done(Result<void> result) {
  if (!result) return fail(std::move(result.error()));
  return true;
}

}  // namespace

void register_fs_commands(platform::CommandTable& table, PathCheck check) {
  using Act =
      Result<json::OrderedJson> (*)(std::string_view command, const json::Json& args, const fs::path& path);
  // Each command takes its `path` and has the scope check it before anything else.
  auto add = [&](const char* name, Act act) {
    // The command is called after registration has ended, so it holds copies of `check` and `act`.
    // The actions capture nothing, which lets them convert to the plain function pointer `Act`.
    table.add(name, platform::CommandKind::kAsync,
              [check, act](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
                auto raw = ipc::string_arg(command, args, "path");
                if (!raw) return fail(std::move(raw.error()));
                auto path = check(command, *raw);
                if (!path) return fail(std::move(path.error()));
                return act(command, args, *path);
              });
  };
  add("fs:exists",
      [](std::string_view, const json::Json&, const fs::path& path) -> Result<json::OrderedJson> {
        std::error_code ec;
        // A link with a missing target exists here. A status that cannot be read gives false, not
        // an error.
        return fs::exists(fs::symlink_status(path, ec));
      });
  add("fs:mkdir", [](std::string_view command, const json::Json& args, const fs::path& path) {
    auto recursive = flag(command, args, "recursive");
    return done(recursive ? make_directory(path, *recursive) : fail(std::move(recursive.error())));
  });
  add("fs:remove", [](std::string_view command, const json::Json& args, const fs::path& path) {
    auto recursive = flag(command, args, "recursive");
    return done(recursive ? remove_path(path, *recursive) : fail(std::move(recursive.error())));
  });
  // Text is sent as it is: the bridge writes invalid UTF-8 as U+FFFD.
  add("fs:read_file",
      [](std::string_view, const json::Json&, const fs::path& path) -> Result<json::OrderedJson> {
        auto bytes = read_whole(path);
        if (!bytes) return fail(std::move(bytes.error()));
        // Base64 turns 3 bytes into 4 characters, so a file at the 512 MiB limit becomes about 683
        // MiB of text.
        return json::Json(base64::encode(*bytes));
      });
  add("fs:read_text_file",
      [](std::string_view, const json::Json&, const fs::path& path) -> Result<json::OrderedJson> {
        auto text = read_whole(path);
        if (!text) return fail(std::move(text.error()));
        return json::Json(std::move(*text));
      });
  add("fs:write_file", [](std::string_view command, const json::Json& args, const fs::path& path) {
    return done(write_contents(command, args, path, /*binary=*/true));
  });
  add("fs:write_text_file", [](std::string_view command, const json::Json& args, const fs::path& path) {
    return done(write_contents(command, args, path, /*binary=*/false));
  });
  add("fs:stat", [](std::string_view, const json::Json&, const fs::path& path) { return stat_path(path); });
  add("fs:read_dir",
      [](std::string_view, const json::Json&, const fs::path& path) { return list_directory(path); });
}

}  // namespace vorendale::fs_commands
