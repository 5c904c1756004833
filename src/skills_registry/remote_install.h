#pragma once
// Installing a skill package that lies behind a URL: download into the staging area, stage and
// preview it like a local zip, install it, and remove the download again.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "skills_registry/installer.h"
#include "skills_registry/runtime_paths.h"

namespace vorendale::skills_registry::importer {

namespace fs = std::filesystem;

struct DownloadLimits {
  std::uint64_t max_bytes = 256ull << 20;
  std::chrono::seconds connect_timeout{30};
  std::chrono::seconds low_speed_time{60};  // abort when under 1 byte/s for this long
  long max_redirects = 10;
};

// The standard reason phrase of an HTTP status, or "<unknown status code>".
std::string http_reason_phrase(long status);

// One GET of `url` (http or https only, redirects too), the body streamed into `file`. Errors:
// "Failed to download remote skill package: {}" (no answer; an HTTP status outside 200-299, 401 and
// 403 with the sentence on signed URLs), "Failed to read remote skill package: {}", "Failed to
// persist remote skill package: {}".
Result<void> download_package(const std::string& url, const fs::path& file,
                              const DownloadLimits& limits = {});

// Refuses what a local installation refuses (a blocked package, a locked skill), then installs as
// "repo", journalled "upgrade_remote" when it replaces a skill, else "install_remote".
Result<SkillImportInstallResult> install_remote_skill(const std::optional<fs::path>& resource_dir,
                                                      const SkillRuntimePaths& paths,
                                                      const std::string& package_url,
                                                      const std::optional<std::string>& expected_version,
                                                      const DownloadLimits& limits = {});

}  // namespace vorendale::skills_registry::importer
