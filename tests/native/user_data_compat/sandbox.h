#pragma once
#include <signal.h>
#include <sys/resource.h>

// A fake HOME with the two per-app folders beside the data folder, a fixed clock, and readers for
// what the migration leaves on disk.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support.h"
#include "user_data_compat/user_data_compat.h"

namespace vorendale::user_data_compat::testing {

namespace fs = std::filesystem;

// 2026-12-13T14:40:00+00:00
inline constexpr std::int64_t kFixedSeconds = 1797172800;

// A clock that stands still at `seconds` (plus `nanoseconds`).
Clock fixed_clock(std::int64_t seconds = kFixedSeconds, std::uint32_t nanoseconds = 0);

class Sandbox {
 public:
  Sandbox();

  const fs::path& home() const { return home_; }
  fs::path data_root() const { return home_ / ".vorendale"; }
  const fs::path& config() const { return config_; }  // holds the live vorendale.db
  const fs::path& data() const { return data_; }
  RuntimePaths paths() const { return RuntimePaths::from_home(home_); }
  KnownDirs known() const { return KnownDirs{home_, config_, data_, data_}; }
  RunInputs inputs(const std::string& version = "1.6.14", Clock clock = fixed_clock()) const {
    return RunInputs{home_, known(), version, std::move(clock)};
  }

  // The journal's lines, each parsed.
  std::vector<nlohmann::ordered_json> events() const;
  std::vector<std::string> event_names() const;
  nlohmann::ordered_json state() const;
  // The backup folders' names, sorted.
  std::vector<std::string> backups() const;

 private:
  vorendale::testing::TempDir dir_;
  vorendale::testing::ScopedEnv env_;
  fs::path home_;
  fs::path config_;
  fs::path data_;
};

// Every regular file under `root` (links not followed), as relative path -> content.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& root);

}  // namespace vorendale::user_data_compat::testing
