#pragma once
// The IPC bridge between the page and the native side: a WebKit script-message handler ("ipc") with
// replies. The page sends JSON text {cmd, args, token}; the reply is the command's JSON result or one
// error string. Only the top frame of the main window showing our own page may call: a message is
// refused while the view shows any other page, and without the launch's token, which only the
// top-frame bridge script holds (every frame, sandboxed ones too, can reach WebKit's handler).
// A page whose extension is loaded says so ("bulk": true); its large replies then come as a number,
// and the text itself through the extension (see kBulkReplyBytes), a large array in pieces written
// and parsed side by side.
//
// Commands: every call goes through platform/command_dispatch.h ("family:command" names pass the
// permission check first), then runs from the command table. Synchronous commands are answered
// inside the dispatch on the main thread, asynchronous ones on the worker pool. While calls are held
// (the program is still preparing what commands rely on), each checked call waits, in order, until
// they are released.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"
#include "platform/event_loop.h"
#include "platform/permissions.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;

namespace vorendale::platform {

struct IpcMessage {
  std::string command;
  json::Json args;
  bool bulk;  // the page takes large replies through its extension (the message's "bulk": true)
};

// Replies of at least this many bytes go to a page that takes them through its extension as a memory
// file (see src/page_extension); smaller ones, and every reply to a page without it, as a string.
inline constexpr std::size_t kBulkReplyBytes = 256 * 1024;

// Reads one message of the page; refuses it when its token is not `token`.
Result<IpcMessage> read_ipc_message(std::string_view text, std::string_view token);

// True when `uri` is a page of our own scheme (vorendale://localhost/…).
bool is_own_page(std::string_view uri);

struct PendingIpcReply;  // a reply kept until its command answers

class IpcBridge {
 public:
  // Asynchronous commands run on `worker_threads` threads of the bridge's own pool, which stops
  // (letting running commands finish) before the rest of the bridge goes.
  IpcBridge(std::size_t worker_threads, std::string token, CommandTable commands);
  ~IpcBridge();
  IpcBridge(const IpcBridge&) = delete;
  IpcBridge& operator=(const IpcBridge&) = delete;

  // Serves the "ipc" handler of `manager` for the main window's `view`.
  void attach(WebKitWebView* view, WebKitUserContentManager* manager);

  // At exit, after the event loop: queued asynchronous commands are dropped and running ones get up
  // to `grace` to finish (their replies are dropped either way). False when some still run: the
  // caller then ends the process without destroying the bridge (see WorkerPool::stop).
  bool stop_commands(std::chrono::milliseconds grace) { return workers_.stop(grace); }

  // Calls that arrive from now on wait; release_calls runs the waiting ones in arrival order and
  // every later one at once. Main thread.
  void hold_calls() { holding_ = true; }
  void release_calls();

 private:
  struct HeldCall {
    const Command* command;
    json::Json args;
    std::shared_ptr<PendingIpcReply> reply;
  };
  static int on_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                        void* self);
  void dispatch(JSCValue* message, WebKitScriptMessageReply* reply);
  void run(const Command& command, json::Json args, std::shared_ptr<PendingIpcReply> reply);

  std::string token_;
  CommandTable commands_;
  permissions::ScopeFolders folders_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* manager_ = nullptr;
  bool holding_ = false;
  std::uint64_t bulk_replies_ = 0;
  std::vector<HeldCall> held_;
  WorkerPool workers_;  // last: joined first
};

}  // namespace vorendale::platform
