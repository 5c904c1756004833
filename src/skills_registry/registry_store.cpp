#include "skills_registry/registry_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "common/files.h"
#include "common/time.h"
#include "common/unicode.h"
#include "common/unique_fd.h"

namespace vorendale::skills_registry::registry_store {

namespace {

std::string errno_text(int error) { return std::generic_category().message(error); }

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

Result<SkillRegistry> load_registry(const SkillRuntimePaths& paths) {
  const std::string path = paths.registry_path.string();
  auto text = files::read_file(paths.registry_path);
  if (!text) {
    // files::read_file says "Failed to read {path}: {reason}"; keep only the reason.
    const std::string prefix = fmt::format("Failed to read {}: ", path);
    std::string reason = text.error().starts_with(prefix) ? text.error().substr(prefix.size()) : text.error();
    return fail(fmt::format("Failed to read registry {}: {}", path, reason));
  }
  if (!unicode::is_valid_utf8(*text))
    return fail(fmt::format("Failed to read registry {}: stream did not contain valid UTF-8", path));
  auto registry = parse_registry_text(*text);
  if (!registry) return fail(fmt::format("Failed to parse registry {}: {}", path, registry.error()));
  return registry;
}

Result<void> write_registry_atomically(const SkillRuntimePaths& paths, const SkillRegistry& registry) {
  const std::string text = registry_file_text(registry);
  fs::path temp_path = paths.registry_path;
  temp_path += ".tmp";
  const std::string temp = temp_path.string();

  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return fail(fmt::format("Failed to create {}: {}", temp, errno_text(errno)));
  if (auto written = write_all(fd.get(), text); !written)
    return fail(fmt::format("Failed to write {}: {}", temp, written.error()));
  if (::fsync(fd.get()) != 0) return fail(fmt::format("Failed to sync {}: {}", temp, errno_text(errno)));
  if (int error = fd.close_checked(); error != 0)
    return fail(fmt::format("Failed to write {}: {}", temp, errno_text(error)));
  if (::rename(temp.c_str(), paths.registry_path.c_str()) != 0)
    return fail(fmt::format("Failed to replace registry {} with {}: {}", paths.registry_path.string(), temp,
                            errno_text(errno)));
  // The rename itself reaches the disk only once the folder is synced.
  UniqueFd dir(::open(paths.registry_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0)
    return fail(
        fmt::format("Failed to sync {}: {}", paths.registry_path.parent_path().string(), errno_text(errno)));
  return {};
}

Result<void> append_transaction_log(const SkillRuntimePaths& paths, std::string_view transaction_type,
                                    std::string_view status, const std::vector<SkillRegistryEntry>* entries) {
  const std::string log_path = paths.transaction_log_path.string();
  UniqueFd fd(::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  if (fd.get() < 0) return fail(fmt::format("Failed to open {}: {}", log_path, errno_text(errno)));

  const time::Instant id_time = time::now();
  const std::string created_at = time::rfc3339_now();
  json::OrderedJson line = json::OrderedJson::object();
  line["createdAt"] = created_at;
  line["skillCodes"] = entries ? collect_skill_codes(*entries) : std::vector<std::string>{};
  line["status"] = std::string(status);
  line["transactionId"] = "skill-tx-" + time::utc_format(id_time, "%Y%m%d%H%M%S");
  line["type"] = std::string(transaction_type);
  // One write, so lines of concurrent appenders never interleave.
  if (auto written = write_all(fd.get(), json::dump_compact(line) + "\n"); !written)
    return fail(fmt::format("Failed to append transaction log {}: {}", log_path, written.error()));
  return {};
}

std::vector<std::string> collect_skill_codes(const std::vector<SkillRegistryEntry>& entries) {
  std::vector<std::string> codes;
  codes.reserve(entries.size());
  for (const auto& entry : entries) codes.push_back(entry.code);
  return codes;
}

}  // namespace vorendale::skills_registry::registry_store
