/*
 * Loads the skill registry, replaces its file as a whole and journals operations in a separate
 * log. The file helpers report structured errors with a step and a reason, which are turned here
 * into one-line messages for the caller. Writing the registry and journalling are independent:
 * neither calls the other, so an operation that needs both must make both calls.
 */
#include "skills_registry/registry_store.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/time.h"

namespace vorendale::skills_registry::registry_store {

// Neither a failed read nor a failed parse falls back to an empty registry; the caller has to
// decide what an absent file means.
Result<SkillRegistry> load_registry(const SkillRuntimePaths& paths) {
  const std::string path = paths.registry_path.string();
  auto text = files::read_text(paths.registry_path);
  if (!text) return fail(fmt::format("Failed to read registry {}: {}", path, text.error().reason));
  auto registry = parse_registry_text(*text);
  if (!registry) return fail(fmt::format("Failed to parse registry {}: {}", path, registry.error()));
  return registry;
}

Result<void> write_registry_atomically(const SkillRuntimePaths& paths, const SkillRegistry& registry) {
  // A fresh temporary name per write: two writers (threads or processes) never write into one
  // file, so a reader always finds one of the whole registries.
  auto written = files::write_atomically(paths.registry_path, registry_file_text(registry));
  if (written) return {};
  const std::string temp = written.error().temp_path.string();
  const std::string& reason = written.error().reason;
  // There is no default branch, so a compiler that checks enum switches can point out a step added
  // later. Read and write steps share the general message below the switch.
  switch (written.error().step) {
    case files::IoError::Step::kOpen:
      return fail(fmt::format("Failed to create {}: {}", temp, reason));
    case files::IoError::Step::kSync:
      return fail(fmt::format("Failed to sync {}: {}", temp, reason));
    case files::IoError::Step::kRename:
      return fail(fmt::format("Failed to replace registry {} with {}: {}", paths.registry_path.string(), temp,
                              reason));
    case files::IoError::Step::kRead:
    case files::IoError::Step::kWrite:
      break;
  }
  return fail(fmt::format("Failed to write {}: {}", temp, reason));
}

Result<void> append_transaction_log(const SkillRuntimePaths& paths, std::string_view transaction_type,
                                    std::string_view status, const std::vector<SkillRegistryEntry>* entries) {
  const time::Instant id_time = time::now();
  const std::string created_at = time::rfc3339_now();
  json::OrderedJson line = json::OrderedJson::object();
  line["createdAt"] = created_at;
  // Null `entries` gives an empty array, so the key is present in each line.
  line["skillCodes"] = entries ? collect_skill_codes(*entries) : std::vector<std::string>{};
  line["status"] = std::string(status);
  // The id is the UTC time down to the second, fourteen digits after the prefix.
  line["transactionId"] = "skill-tx-" + time::utc_format(id_time, "%Y%m%d%H%M%S");
  line["type"] = std::string(transaction_type);
  // One write, so lines of concurrent appenders never interleave.
  auto appended = files::append_line(paths.transaction_log_path, json::dump_compact(line));
  if (appended) return {};
  const std::string log_path = paths.transaction_log_path.string();
  // A missing logs folder surfaces as an open failure, because nothing here creates it.
  if (appended.error().step == files::IoError::Step::kOpen)
    return fail(fmt::format("Failed to open {}: {}", log_path, appended.error().reason));
  return fail(fmt::format("Failed to append transaction log {}: {}", log_path, appended.error().reason));
}

// Keeps duplicates, so the result has exactly one code per entry.
std::vector<std::string> collect_skill_codes(const std::vector<SkillRegistryEntry>& entries) {
  std::vector<std::string> codes;
  codes.reserve(entries.size());
  for (const auto& entry : entries) codes.push_back(entry.code);
  return codes;
}

}  // namespace vorendale::skills_registry::registry_store
