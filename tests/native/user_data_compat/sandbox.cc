/*
 * Builds a throwaway home folder for migration tests and reads back what a run leaves under it.
 * Constructing a Sandbox points HOME at a folder inside its temporary directory. The readers then
 * open the journal, state file and backups under data_root() on each call, so they show the disk
 * as it is at that moment.
 */
#include "sandbox.h"

#include <time.h>

#include <algorithm>
#include <sstream>

namespace vorendale::user_data_compat::testing {

using vorendale::testing::read_text;

Clock fixed_clock(std::int64_t seconds, std::uint32_t nanoseconds) {
  return [=] { return time::Instant{seconds, nanoseconds}; };
}

// HOME gets its value in the body because env_ is initialised before home_, in declaration order;
// tzset() then makes the C library take up TZ.
Sandbox::Sandbox()
    : env_({{"HOME", std::nullopt},
            {"XDG_CONFIG_HOME", std::nullopt},
            {"XDG_DATA_HOME", std::nullopt},
            {"TZ", "UTC"}}),
      home_(dir_ / "home"),
      config_(home_ / ".config" / "com.pellucast.vorendale"),
      data_(home_ / ".local" / "share" / "com.pellucast.vorendale") {
  ::setenv("HOME", home_.c_str(), 1);
  ::tzset();
  fs::create_directories(home_);
}

std::vector<nlohmann::ordered_json> Sandbox::events() const {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(read_text(data_root() / "logs" / "data-migration.jsonl"));
  // A closing line feed adds no extra entry, but a blank line in between would make parse() throw.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

std::vector<std::string> Sandbox::event_names() const {
  std::vector<std::string> names;
  for (const auto& line : events()) names.push_back(line["event"]);
  return names;
}

nlohmann::ordered_json Sandbox::state() const {
  return nlohmann::ordered_json::parse(read_text(data_root() / "migrations" / "state.json"));
}

std::vector<std::string> Sandbox::backups() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(data_root() / "backups", ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

std::vector<std::pair<std::string, std::string>> tree(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_regular_file() follows links, so a link to a file has to be ruled out separately.
    if (it->is_regular_file() && !it->is_symlink()) {
      files.emplace_back(fs::relative(it->path(), root).string(), read_text(it->path()));
    }
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace vorendale::user_data_compat::testing
