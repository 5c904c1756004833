#pragma once
// Fixtures of the start-up tests: a fresh HOME beside a resource folder and reading the production log
// back.
#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "fake_app.h"
#include "test_support.h"

namespace vorendale::testing {

// A fresh HOME with the shipped default documents in a resource folder beside it.
struct Sandbox {
  TempDir root;
  fs::path home = root / "home";
  fs::path resources = root / "app";  // the resource folder (the app folder)
  ScopedEnv env{{"HOME", home.string()}, {"VORENDALE_RESOURCE_DIR", std::nullopt}};
  Sandbox();
  fs::path data_dir() const { return home / ".vorendale"; }
};

// The production log lines of one level file, parsed.
std::vector<json::Json> log_lines(const fs::path& home, const std::string& file);

}  // namespace vorendale::testing
