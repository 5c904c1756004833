#include "platform/opener_commands.h"

#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "common/files.h"
#include "platform/ipc_args.h"

namespace vorendale::opener {

Result<void> open_with_system(std::string_view uri) {
  if (const char* log = std::getenv("VORENDALE_OPENER_LOG"); log != nullptr && *log != '\0') {
    return files::append_line(log, uri);
  }
  const std::string text(uri);
  g_app_info_launch_default_for_uri_async(
      text.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        g_autofree char* uri = static_cast<char*>(data);
        g_autoptr(GError) error = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
          fmt::print(stderr, "Failed to open {}: {}\n", uri, error->message);
        }
      },
      g_strdup(text.c_str()));
  return {};
}

Result<json::Json> run_opener_command(const UrlCheck& check, const Open& open, std::string_view command,
                                      const json::Json& args) {
  if (command != "opener:open_url") return fail(ipc::unknown_command_error(command));
  auto url = ipc::string_arg(command, args, "url");
  if (!url) return fail(std::move(url.error()));
  auto with = ipc::optional_string_arg(command, args, "with");
  if (!with) return fail(std::move(with.error()));
  if (*with)
    return fail(fmt::format("Command {}: opening with a chosen application is not supported", command));
  if (auto allowed = check(command, *url); !allowed) return fail(std::move(allowed.error()));
  if (auto opened = open(*url); !opened) return fail(std::move(opened.error()));
  return nullptr;
}

}  // namespace vorendale::opener
