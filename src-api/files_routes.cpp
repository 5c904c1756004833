// /files: open, read, stat and list files for the task view and the settings pages, only under the
// home and temporary folders; the skills folders; link metadata for the knowledge base.
#include <cstdlib>
#include <sstream>

#include <fmt/format.h>

#include "api_context.h"
#include "common/files.h"
#include "common/paths.h"
#include "link_metadata.h"
#include "opener.h"
#include "path_guard.h"
#include "program_lookup.h"

namespace vorendale::api {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxReadBytes = 20ull * 1024 * 1024;
constexpr int kMaxDepth = 10;
// Counts entries over the whole recursive listing, not per folder.
constexpr std::size_t kMaxListed = 20000;

// The checked path of a body's `path`, or the reply already made.
std::optional<fs::path> checked_path(const httplib::Request& req, httplib::Response& res,
                                     bool expand_home_default, Json* body_out = nullptr) {
  // On an empty result the error reply is already filled in, so callers must return at once
  // without replying again.
  auto body = parse_body(req);
  if (!body) {
    reply_error(res, 400, body.error());
    return std::nullopt;
  }
  bool expand = expand_home_default;
  // A boolean expandHome in the body overrides the route's default; a value of another type is
  // ignored.
  if (auto it = body->find("expandHome"); it != body->end() && it->is_boolean()) expand = it->get<bool>();
  auto path = resolve_user_path(string_field(*body, "path"), expand);
  if (!path) {
    // A missing or non-string path reads as empty and counts as a bad request (400). A path that
    // was given but refused is forbidden (403).
    reply_error(res, string_field(*body, "path").empty() ? 400 : 403, path.error());
    return std::nullopt;
  }
  if (body_out != nullptr) *body_out = *body;
  return *path;
}

std::int64_t mtime_ms(const fs::path& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  // A time that can't be read is reported as 0 instead of failing the request.
  if (ec) return 0;
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

// Walks depth first. The count and the error text are shared by every level of the recursion, so
// the limit covers the whole tree and the first error is the one kept. An error doesn't discard
// what was already collected.
Json list_folder(const fs::path& dir, int depth_left, std::size_t& listed, std::string& error) {
  Json out = Json::array();
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // The error_code overloads keep an unreadable folder from throwing. Entries are gathered before
  // any output because the directory order is unspecified and they have to be sorted first.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec && error.empty()) error = fmt::format("Failed to read {}: {}", dir.string(), ec.message());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    std::error_code e;
    // Folders come before files, then by name. This test follows symbolic links, so a link to a
    // folder sorts among the folders although it is listed below with isDirectory false.
    const bool ad = a.is_directory(e), bd = b.is_directory(e);
    return ad != bd ? ad : a.path().filename() < b.path().filename();
  });
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // Skipped names are left out before counting, so they don't use up the limit.
    if (name == "node_modules" || name == ".git") continue;
    // The count stays above the limit after the break, so each enclosing level also stops at its
    // next counted entry.
    if (++listed > kMaxListed) {
      if (error.empty()) error = "Too many entries; the listing was cut short";
      break;
    }
    std::error_code e;
    // Links to folders are not entered; a link pointing back to a parent would otherwise repeat
    // the tree down to the depth limit.
    const bool is_dir = entry.is_directory(e) && !entry.is_symlink(e);
    Json item = {{"name", name}, {"path", entry.path().string()}, {"isDirectory", is_dir}};
    if (is_dir) {
      // With depth_left 1 a folder is listed without a "children" key, which tells "not looked
      // into" from an empty array.
      if (depth_left > 1) item["children"] = list_folder(entry.path(), depth_left - 1, listed, error);
    } else if (auto size = entry.file_size(e); !e) {
      // The size is left out when it can't be read, for example for a dangling link.
      item["size"] = size;
    }
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace

void install_files_routes(Router& router) {
  router.post("/files/open", [](const httplib::Request& req, httplib::Response& res) {
    Json body;
    // Unlike the other path routes here, this one leaves the home shorthand unexpanded unless the
    // body asks for it. Failures after the path check are sent with status 200 and success false.
    auto path = checked_path(req, res, false, &body);
    if (!path) return;
    std::error_code ec;
    if (!fs::exists(*path, ec))
      return reply_error(res, 200, fmt::format("Path does not exist: {}", path->string()));
    if (auto opened = open_with_default_handler(path->string()); !opened)
      return reply_error(res, 200, opened.error());
    reply_ok(res);
  });

  router.post("/files/open-in-editor", [](const httplib::Request& req, httplib::Response& res) {
    auto path = checked_path(req, res, true);
    if (!path) return;
    std::error_code ec;
    if (!fs::exists(*path, ec))
      return reply_error(res, 200, fmt::format("Path does not exist: {}", path->string()));
    std::vector<std::string> argv;
    // The editor is VISUAL if set, else "code" if it is on PATH, else the desktop's default
    // handler. VISUAL is split at white space only, so "code --wait" becomes two arguments, but
    // quotes have no effect.
    if (const char* visual = std::getenv("VISUAL"); visual != nullptr && *visual != '\0') {
      std::istringstream words(visual);
      for (std::string word; words >> word;) argv.push_back(word);
    } else if (find_on_path("code")) {
      argv = {"code"};
    } else {
      argv = {"xdg-open"};
    }
    const std::string editor = argv.front();
    // The path is one argument of its own, so spaces in it don't split it.
    argv.push_back(path->string());
    auto started =
        argv.front() == "xdg-open" ? open_with_default_handler(path->string()) : spawn_detached(argv);
    if (!started) return reply_error(res, 200, started.error());
    reply_ok(res, Json{{"editor", editor}});
  });

  router.post("/files/read", [](const httplib::Request& req, httplib::Response& res) {
    auto path = checked_path(req, res, true);
    if (!path) return;
    std::error_code ec;
    const auto status = fs::status(*path, ec);
    if (ec || !fs::exists(status))
      return reply_error(res, 404, fmt::format("File not found: {}", path->string()));
    // Refuses folders, and also pipes and devices, whose size says nothing about how much a read
    // would return.
    if (!fs::is_regular_file(status))
      return reply_error(res, 400, fmt::format("Not a file: {}", path->string()));
    // The size is checked before reading so that a huge file isn't loaded into memory first. A
    // file of exactly 20 MiB is still read.
    if (fs::file_size(*path, ec) > kMaxReadBytes)
      return reply_error(res, 413, "File is too large to read (over 20 MiB)");
    auto text = files::read_file(*path);
    if (!text) return reply_error(res, 500, files::read_failure(text.error()));
    reply_ok(res, Json{{"content", std::move(*text)}});
  });

  router.post("/files/stat", [](const httplib::Request& req, httplib::Response& res) {
    auto path = checked_path(req, res, true);
    if (!path) return;
    std::error_code ec;
    const auto status = fs::status(*path, ec);
    // A missing path is a normal answer here, not an error, so callers can use this route to test
    // for existence.
    if (ec || !fs::exists(status)) return reply_ok(res, Json{{"exists", false}});
    const bool is_file = fs::is_regular_file(status);
    reply_ok(res, Json{{"exists", true},
                       {"size", is_file ? fs::file_size(*path, ec) : 0},
                       {"isDirectory", fs::is_directory(status)},
                       {"isFile", is_file},
                       {"mtime", mtime_ms(*path)}});
  });

  router.post("/files/readdir", [](const httplib::Request& req, httplib::Response& res) {
    Json body;
    auto path = checked_path(req, res, true, &body);
    if (!path) return;
    int depth = 3;
    if (auto it = body.find("maxDepth"); it != body.end() && it->is_number_integer()) depth = it->get<int>();
    // A depth of 0 or less becomes 1 and 50 becomes 10; without an integer maxDepth it stays 3.
    depth = std::clamp(depth, 1, kMaxDepth);
    std::error_code ec;
    if (!fs::is_directory(*path, ec))
      return reply_error(res, 404, fmt::format("Not a folder: {}", path->string()));
    std::size_t listed = 0;
    std::string error;
    Json files = list_folder(*path, depth, listed, error);
    Json extra = {{"files", files}};
    // A partial listing is still a success: the reply then carries both "files" and "error".
    if (!error.empty()) extra["error"] = error;
    reply_ok(res, extra);
  });

  router.get("/files/skills-dir", [](const httplib::Request&, httplib::Response& res) {
    Json dirs = Json::array();
    if (auto home = paths::home_dir()) {
      for (const fs::path& dir : {*home / ".vorendale" / "skills", *home / ".claude" / "skills"}) {
        std::error_code ec;
        // Only folders that exist are listed, so the array may be empty, as it is when there is no
        // home folder.
        if (fs::is_directory(dir, ec)) dirs.push_back(dir.string());
      }
    }
    reply_ok(res, Json{{"directories", dirs}});
  });

  router.post("/files/fetch-metadata", [](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    auto metadata = fetch_link_metadata(string_field(*body, "url"));
    // A failed lookup is reported in the body with status 200; 400 is kept for a body that can't
    // be parsed.
    if (!metadata) return reply_error(res, 200, metadata.error());
    reply_ok(res, Json{{"title", metadata->title}, {"description", metadata->description}});
  });
}

}  // namespace vorendale::api
