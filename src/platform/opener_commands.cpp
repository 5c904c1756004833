// The opener family as the page reaches it: `opener:open_url` hands an address the opener scope
// allows to the system's default handler. (The click watcher of the bridge script uses it too.)
#include "lib/app_handle.h"
#include "platform/opener.h"
#include "platform/permissions.h"
#include "platform/shell_commands.h"

namespace vorendale::platform {

void register_opener_commands(ShellCommandTable& table) {
  table.add("opener:open_url", CommandKind::kSync,
            [](ShellCall& call, const json::Json& args) -> Result<json::OrderedJson> {
              auto url = ipc::string_arg("opener:open_url", args, "url");
              if (!url) return fail(url.error());
              if (auto allowed = permissions::check_opener_url("opener:open_url", *url); !allowed)
                return fail(allowed.error());
              if (auto opened = call.app.open_with_system(*url); !opened) return fail(opened.error());
              return json::Json();
            });
}

}  // namespace vorendale::platform
