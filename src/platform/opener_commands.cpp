// The opener family as the page reaches it. (The click watcher of the bridge script uses it too.)
#include "platform/ipc_args.h"
#include "platform/page_commands.h"
#include "platform/permissions.h"

namespace vorendale::platform {

void register_opener_commands(CommandTable& table, AppHandle& app) {
  // Asynchronous: the answer is the launch's outcome, which the main loop brings.
  table.add("opener:open_url", CommandKind::kAsync,
            [&app](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto url = ipc::string_arg(command, args, "url");
              if (!url) return fail(url.error());
              if (auto allowed = permissions::check_opener_url(command, *url); !allowed)
                return fail(allowed.error());
              if (auto opened = app.open_with_system_and_wait(*url); !opened) return fail(opened.error());
              return json::Json();
            });
}

}  // namespace vorendale::platform
