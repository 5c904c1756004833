#pragma once
// The IPC bridge between the page and the native side: a WebKit script-message handler ("ipc") with
// replies. The page sends JSON text {cmd, args, token}; the reply is the command's JSON result or one
// error string. Only the top frame of the main window showing our own page may call: a message is
// refused while the view shows any other page, and without the launch's token, which only the
// top-frame bridge script holds (every frame, sandboxed ones too, can reach WebKit's handler).
//
// Commands: "family:command" names go through the permission check, then the shell command table;
// other names are the program's own commands. Synchronous commands are answered inside the dispatch
// on the main thread, asynchronous ones on the worker pool.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/event_loop.h"
#include "platform/permissions.h"
#include "platform/shell_commands.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;

namespace vorendale::platform {

// The program's own commands (their table lives with the application).
struct ProgramCommands {
  std::function<std::optional<CommandKind>(std::string_view name)> kind;
  std::function<Result<json::Json>(std::string_view name, const json::Json& args)> invoke;
};

struct IpcMessage {
  std::string command;
  json::Json args;
};

// Reads one message of the page; refuses it when its token is not `token`.
Result<IpcMessage> read_ipc_message(std::string_view text, std::string_view token);

// True when `uri` is a page of our own scheme (vorendale://localhost/…).
bool is_own_page(std::string_view uri);

class IpcBridge {
 public:
  // Asynchronous commands run on `worker_threads` threads of the bridge's own pool, which stops
  // (letting running commands finish) before the rest of the bridge goes.
  IpcBridge(AppHandle& app, std::size_t worker_threads, std::string token, ShellCommandTable shell_commands,
            ProgramCommands program_commands);
  ~IpcBridge();
  IpcBridge(const IpcBridge&) = delete;
  IpcBridge& operator=(const IpcBridge&) = delete;

  // Serves the "ipc" handler of `manager` for the main window's `view`.
  void attach(WebKitWebView* view, WebKitUserContentManager* manager);

 private:
  static int on_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                        void* self);
  void dispatch(JSCValue* message, WebKitScriptMessageReply* reply);

  AppHandle& app_;
  std::string token_;
  ShellCommandTable shell_commands_;
  ProgramCommands program_commands_;
  permissions::ScopeFolders folders_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* manager_ = nullptr;
  WorkerPool workers_;  // last: joined first
};

}  // namespace vorendale::platform
