#pragma once
// Saving a skill's private-configuration form: each submitted text typed, placed at its key path in
// its configuration file, and the file rewritten whole (keys sorted, two-space indent, a final line
// feed) through a temporary file, so a failed save leaves the old file as it was.
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "skills_registry/private_config_records.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::private_config {

namespace fs = std::filesystem;

// Blank gives "", true/false (any letter case) a boolean, a signed or unsigned 64-bit decimal a
// number; anything else is the text as sent.
json::Json parse_form_input_value(std::string_view text);

// Places `value` at the dotted `path` of `document` (an object), creating or replacing the objects
// on the way.
void set_json_path_value(json::Json& document, std::string_view path, json::Json value);

// Writes the inputs into the files the form definition lists (others are dropped), then returns the
// form read back. Errors: "Skill {code} does not require private config", "Failed to create {}: {}",
// "Failed to serialize {}: {}", "Failed to write {}: {}", and those of the form view.
Result<SkillPrivateConfigForm> save_private_config_form(const SkillRegistryEntry& entry, const fs::path& home,
                                                        std::vector<SkillPrivateConfigFormInput> inputs);

}  // namespace vorendale::skills_registry::private_config
