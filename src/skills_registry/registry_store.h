#pragma once
// The registry file and the transaction log: reading, atomic replacement, journalling.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::registry_store {

// Errors: "Failed to read registry {path}: {reason}", "Failed to parse registry {path}: {reason}".
Result<SkillRegistry> load_registry(const SkillRuntimePaths& paths);

// Writes the pretty form to a temporary file of its own beside the registry (never shared with
// another writer), syncs it, renames it over the registry and syncs the folder. On failure the old
// registry is untouched and the temporary file is removed.
// Errors name the temporary file: "Failed to create {}: {}", "Failed to write {}: {}", "Failed to
// sync {}: {}", or "Failed to replace registry {registry} with {temporary file}: {reason}".
Result<void> write_registry_atomically(const SkillRuntimePaths& paths, const SkillRegistry& registry);

// Appends one compact line {createdAt, skillCodes, status, transactionId, type} to the
// transaction log; the logs folder is not created here. Errors: "Failed to open {log}: {reason}",
// "Failed to append transaction log {log}: {reason}".
Result<void> append_transaction_log(const SkillRuntimePaths& paths, std::string_view transaction_type,
                                    std::string_view status, const std::vector<SkillRegistryEntry>* entries);

// The codes of `entries` in order.
std::vector<std::string> collect_skill_codes(const std::vector<SkillRegistryEntry>& entries);

}  // namespace vorendale::skills_registry::registry_store
