/*
 * Converts the migration state to and from JSON text and keeps it in a file; loading folds every
 * failure into an empty optional, while saving reports a reason.
 */
#include "user_data_compat/state.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/json.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

std::string state_text(const MigrationState& state) { return json::dump_pretty(record::write(state)); }

std::optional<MigrationState> parse_state(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return std::nullopt;
  auto state = record::read<MigrationState>(*value);
  if (!state) return std::nullopt;
  return std::move(*state);
}

std::optional<MigrationState> load_state(const fs::path& path) {
  auto text = files::read_file(path);
  if (!text) return std::nullopt;
  return parse_state(*text);
}

Result<void> persist_state(const fs::path& path, const MigrationState& state) {
  // A bare file name has no parent path, so there is no folder to create.
  if (path.has_parent_path()) {
    if (auto created = create_folder(path.parent_path()); !created) return created;
  }
  auto written = files::write_atomically(path, state_text(state));
  // A folder error above passes through unchanged; only this one gains the path.
  if (!written)
    return fail(fmt::format("Failed to write state {}: {}", display_text(path), written.error().reason));
  return {};
}

}  // namespace vorendale::user_data_compat
