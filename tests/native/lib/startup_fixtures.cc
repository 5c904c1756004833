/*
 * Builds the folders a start-up test runs against and turns a log file back into JSON values, one
 * per line, so a test can compare fields rather than text.
 */
#include "startup_fixtures.h"

#include <sstream>

namespace vorendale::testing {

Sandbox::Sandbox() {
  fs::create_directories(home);
  write_text(resources / "resources" / "client-defaults" / "AGENTS.md", "# Default agents\n");
  write_text(resources / "resources" / "client-defaults" / "SOUL.md", "# Default soul\n");
}

std::vector<json::Json> log_lines(const fs::path& home, const std::string& file) {
  std::vector<json::Json> lines;
  for (const auto& line : split_lines(read_text(home / ".vorendale" / "logs" / file))) {
    lines.push_back(json::Json::parse(line));
  }
  return lines;
}

}  // namespace vorendale::testing
