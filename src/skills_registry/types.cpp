/*
 * Turns a registry into its file text and back; bad JSON and a wrong record shape both come back
 * as failures.
 */
#include "skills_registry/types.h"

namespace vorendale::skills_registry {

std::string registry_file_text(const SkillRegistry& registry) { return json::dump_pretty(to_json(registry)); }

Result<SkillRegistry> parse_registry_text(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return fail(value.error());
  return record::read<SkillRegistry>(*value);
}

}  // namespace vorendale::skills_registry
