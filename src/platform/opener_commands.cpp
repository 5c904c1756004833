#include "platform/opener_commands.h"

#include <string>

#include <fmt/format.h>

#include "platform/ipc_args.h"

namespace vorendale::opener {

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
