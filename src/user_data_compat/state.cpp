#include "user_data_compat/state.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "common/files.h"
#include "common/json.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

namespace {

constexpr std::array<std::string_view, 8> kFields = {
    "app_version",       "migration_id",         "status",       "discovered_sources",
    "completed_backups", "completed_migrations", "last_failure", "last_success_at"};

json::OrderedJson optional_text(const std::optional<std::string>& text) {
  return text ? json::OrderedJson(*text) : json::OrderedJson(nullptr);
}

Result<std::string> required_string(const json::RecordReader& record, std::string_view key) {
  auto value = record.require(key);
  if (!value) return fail(value.error());
  return json::read_string(**value);
}

Result<std::vector<std::string>> required_list(const json::RecordReader& record, std::string_view key) {
  auto value = record.require(key);
  if (!value) return fail(value.error());
  return json::read_string_array(**value);
}

Result<std::optional<std::string>> optional_string(const json::RecordReader& record, std::string_view key) {
  const json::Value* value = record.optional(key);
  if (value == nullptr) return std::optional<std::string>();
  auto text = json::read_string(*value);
  if (!text) return fail(text.error());
  return std::optional<std::string>(std::move(*text));
}

Result<std::map<std::string, std::vector<std::string>>> required_sources(const json::RecordReader& record) {
  auto value = record.require("discovered_sources");
  if (!value) return fail(value.error());
  const json::Object* object = (*value)->object();
  if (object == nullptr) return fail("discovered_sources is not an object");
  std::map<std::string, std::vector<std::string>> sources;
  for (const auto& [key, paths] : *object) {
    auto list = json::read_string_array(paths);
    if (!list) return fail(list.error());
    sources[key] = std::move(*list);  // a repeated key keeps its last list
  }
  return sources;
}

Result<MigrationState> read_record(const json::Value& value) {
  if (value.object() == nullptr) return fail("not an object");
  auto record = json::RecordReader::open(value, "struct MigrationState", kFields);
  if (!record) return fail(record.error());
  MigrationState state;
  auto app_version = required_string(*record, "app_version");
  auto migration_id = required_string(*record, "migration_id");
  auto status = required_string(*record, "status");
  auto sources = required_sources(*record);
  auto backups = required_list(*record, "completed_backups");
  auto migrations = required_list(*record, "completed_migrations");
  auto last_failure = optional_string(*record, "last_failure");
  auto last_success_at = optional_string(*record, "last_success_at");
  if (!app_version || !migration_id || !status || !sources || !backups || !migrations || !last_failure ||
      !last_success_at) {
    return fail("unusable state");
  }
  return MigrationState{*app_version, *migration_id, *status,       *sources,
                        *backups,     *migrations,   *last_failure, *last_success_at};
}

}  // namespace

std::string state_text(const MigrationState& state) {
  json::OrderedJson sources = json::OrderedJson::object();
  for (const auto& [key, paths] : state.discovered_sources) sources[key] = paths;
  json::OrderedJson out = json::OrderedJson::object();
  out["app_version"] = state.app_version;
  out["migration_id"] = state.migration_id;
  out["status"] = state.status;
  out["discovered_sources"] = std::move(sources);
  out["completed_backups"] = state.completed_backups;
  out["completed_migrations"] = state.completed_migrations;
  out["last_failure"] = optional_text(state.last_failure);
  out["last_success_at"] = optional_text(state.last_success_at);
  return json::dump_pretty(out);
}

std::optional<MigrationState> parse_state(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return std::nullopt;
  auto state = read_record(*value);
  if (!state) return std::nullopt;
  return std::move(*state);
}

std::optional<MigrationState> load_state(const fs::path& path) {
  auto text = files::read_file(path);
  if (!text) return std::nullopt;
  return parse_state(*text);
}

Result<void> persist_state(const fs::path& path, const MigrationState& state) {
  if (path.has_parent_path()) {
    if (auto created = create_folder(path.parent_path()); !created) return created;
  }
  auto written = files::write_atomically(path, state_text(state));
  if (!written)
    return fail(fmt::format("Failed to write state {}: {}", display_text(path), written.error().reason));
  return {};
}

}  // namespace vorendale::user_data_compat
