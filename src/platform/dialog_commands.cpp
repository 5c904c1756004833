/*
 * Answers the open and save commands by parsing the page's arguments into DialogOptions and
 * passing these to a scripted answer file, if there is one, or else to the chooser given at
 * registration. Both commands share one handler that differs only in the Chooser value it
 * captured. Parsing stops at the first bad argument, so its error is returned before a chooser is
 * shown.
 */
#include "platform/dialog_commands.h"

#include <filesystem>

#include "platform/ipc_args.h"
#include "platform/scripted_dialogs.h"

namespace vorendale::dialogs {

namespace {

// Missing or null filters give an empty list, as do arguments that are not an object. One bad
// entry fails the whole call: extensions ["png", 1] are refused rather than cut down to "png".
Result<std::vector<FileFilter>> filters_arg(std::string_view command, const json::Json& args) {
  std::vector<FileFilter> filters;
  if (!args.is_object() || !args.contains("filters") || args["filters"].is_null()) return filters;
  const auto& list = args["filters"];
  const auto invalid = ipc::invalid_argument_error(command, "filters", "a list of {name, extensions}");
  if (!list.is_array()) return fail(invalid);
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("extensions") || !entry["extensions"].is_array()) {
      return fail(invalid);
    }
    FileFilter filter{entry["name"].get<std::string>(), {}};
    for (const auto& ext : entry["extensions"]) {
      if (!ext.is_string()) return fail(invalid);
      filter.extensions.push_back(ext.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// The answer of VORENDALE_TEST_DIALOG in the chooser's own form.
Result<json::Json> scripted_answer(const std::filesystem::path& file, const DialogOptions& options) {
  auto paths = take_scripted_answer(file, dialog_options_json(options));
  if (!paths) return fail(std::move(paths.error()));
  // Two levels are told apart here: a failed result is an error, while a result without paths is a
  // cancelled dialog and becomes null.
  if (!*paths) return json::Json(nullptr);
  // The shape follows the option, not the number of paths: a single "/a" is answered as ["/a"]
  // with `multiple` and as "/a" without. The latter relies on the list holding at least one path.
  if (options.multiple) return json::Json(**paths);
  return json::Json((*paths)->front());
}

}  // namespace

json::OrderedJson dialog_options_json(const DialogOptions& options) {
  json::OrderedJson filters = json::OrderedJson::array();
  for (const auto& filter : options.filters)
    filters.push_back(json::OrderedJson{{"name", filter.name}, {"extensions", filter.extensions}});
  // The key defaultPath starts as null so that it is present, and in this position, even when no
  // path was given.
  json::OrderedJson record{{"command", options.save ? "save" : "open"},
                           {"title", options.title},
                           {"defaultPath", nullptr},
                           {"directory", options.directory},
                           {"multiple", options.multiple},
                           {"filters", std::move(filters)}};
  if (options.default_path) record["defaultPath"] = *options.default_path;
  return record;
}

Result<DialogOptions> parse_dialog_options(std::string_view command, Chooser chooser,
                                           const json::Json& args) {
  DialogOptions options;
  options.save = chooser == Chooser::kSave;
  auto title = ipc::optional_string_arg(command, args, "title");
  if (!title) return fail(std::move(title.error()));
  // An absent title becomes an empty string, whereas an absent default path stays distinct from an
  // empty one.
  options.title = title->value_or("");
  auto default_path = ipc::optional_string_arg(command, args, "defaultPath");
  if (!default_path) return fail(std::move(default_path.error()));
  options.default_path = std::move(*default_path);
  // Both flags are read for save too, so an argument error is still reported there, but their
  // values are dropped: save with multiple true yields false.
  for (auto [key, target] :
       {std::pair{"directory", &options.directory}, std::pair{"multiple", &options.multiple}}) {
    auto value = ipc::optional_bool_arg(command, args, key);
    if (!value) return fail(std::move(value.error()));
    *target = !options.save && value->value_or(false);
  }
  auto filters = filters_arg(command, args);
  if (!filters) return fail(std::move(filters.error()));
  options.filters = std::move(*filters);
  return options;
}

Result<json::Json> no_display_chooser(const DialogOptions&) {
  return fail("Failed to show the file chooser: no display");
}

void register_dialog_commands(platform::CommandTable& table, FileChooser show_chooser) {
  // The returned handler copies the chooser kind and function, because the table keeps it after
  // this registration has returned.
  auto show = [show_chooser](Chooser chooser) {
    return [chooser, show_chooser](std::string_view command,
                                   const json::Json& args) -> Result<json::OrderedJson> {
      auto options = parse_dialog_options(command, chooser, args);
      if (!options) return fail(std::move(options.error()));
      // Looked up on every call and after parsing, so a scripted run reports the same argument
      // errors and does not reach show_chooser.
      if (auto file = scripted_dialog_file()) return scripted_answer(*file, *options);
      auto answer = show_chooser(*options);
      if (!answer) return fail(std::move(answer.error()));
      return std::move(*answer);
    };
  };
  table.add("dialog:open", platform::CommandKind::kSync, show(Chooser::kOpen));
  table.add("dialog:save", platform::CommandKind::kSync, show(Chooser::kSave));
}

}  // namespace vorendale::dialogs
