#include "platform/ipc_bridge.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>

#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <gio/gunixfdlist.h>
#include <webkit2/webkit2.h>

#include "common/io.h"
#include "common/unique_fd.h"
#include "platform/asset_protocol.h"
#include "platform/command_dispatch.h"

namespace vorendale::platform {

namespace {

constexpr const char* kHandlerName = "ipc";
constexpr const char* kBulkMessageName = "vorendale-bulk";

// The reply is the result's JSON text as a string, which the bridge script parses in the page:
// the main thread only copies it, and large results (rows of the SQL store) are parsed once, where
// they are used. The string is made from the text's bytes with their length: made from a C string,
// it would be measured and widened on the way, which costs as much again for rows of many megabytes.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, const Result<std::string>& result) {
  if (!result) {
    webkit_script_message_reply_return_error_message(reply, result.error().c_str());
    return;
  }
  g_autoptr(GBytes) text = g_bytes_new_static(result->data(), result->size());
  g_autoptr(JSCValue) value = jsc_value_new_string_from_bytes(context, text);
  webkit_script_message_reply_return_value(reply, value);
}

}  // namespace

// Keeps a reply (and its script context) alive until its command answers. `view` is set when the
// page takes large replies through its extension; they are then numbered `number`.
struct PendingIpcReply {
  PendingIpcReply(WebKitScriptMessageReply* r, JSCContext* c, WebKitWebView* v, std::uint64_t n)
      : reply(webkit_script_message_reply_ref(r)),
        context(JSC_CONTEXT(g_object_ref(c))),
        view(v != nullptr ? WEBKIT_WEB_VIEW(g_object_ref(v)) : nullptr),
        number(n) {}
  ~PendingIpcReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
    if (view != nullptr) g_object_unref(view);
  }
  PendingIpcReply(const PendingIpcReply&) = delete;
  PendingIpcReply& operator=(const PendingIpcReply&) = delete;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  WebKitWebView* view;
  std::uint64_t number;
};

namespace {

// What a message to the page's extension carries besides its reply's number: a piece of the reply with
// more to follow, its last (or only) piece, or word that the pieces already sent are void because the
// command failed after them.
enum class PieceState : guint8 { kLast = 0, kMore = 1, kDropped = 2 };

// A large array result goes to the extension in pieces of this size, each parsed in the web process
// while the next is written. Small pieces start the page's parsing soon after the rows start, and
// each piece's text, its copy and its parse reuse memory the web process already holds; pieces of
// megabytes each made it fault in fresh pages, and parsing them took longer than writing them.
constexpr std::size_t kReplyPieceBytes = std::size_t{256} << 10;

// A sealed memory file holding `text` and a closing NUL (the page's extension parses the mapped text
// as it is, as a C string), or nothing when one cannot be made.
std::optional<UniqueFd> sealed_memory_file(std::string_view text) {
  UniqueFd fd(memfd_create("vorendale-reply", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.valid() || write_all(fd.get(), text) != 0 || write_all(fd.get(), std::string_view("", 1)) != 0 ||
      fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    return std::nullopt;
  return fd;
}

// Main thread. Sends one message about the reply to the page's extension (with the piece's file, if
// any); false when the file could not be attached.
bool send_to_extension(const PendingIpcReply& pending, PieceState state, const UniqueFd* file) {
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  if (file != nullptr && g_unix_fd_list_append(fds, file->get(), nullptr) < 0) return false;
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      kBulkMessageName,
      g_variant_new("(ty)", static_cast<guint64>(pending.number), static_cast<guint8>(state)), fds);
  webkit_web_view_send_message_to_page(pending.view, message, nullptr, nullptr, nullptr);
  return true;
}

// The result's JSON text, prepared off the main thread: a large one that the page can take through
// its extension is put in a memory file. `pieces_sent`: pieces of it went to the extension before.
struct PreparedReply {
  Result<std::string> text;
  std::optional<UniqueFd> file;
  bool pieces_sent = false;
};

PreparedReply prepare_reply(const PendingIpcReply& pending, Result<std::string> text,
                            bool pieces_sent = false) {
  PreparedReply prepared{std::move(text), std::nullopt, pieces_sent};
  if (pending.view == nullptr || !prepared.text) return prepared;
  if (pieces_sent || prepared.text->size() >= kBulkReplyBytes) {
    prepared.file = sealed_memory_file(*prepared.text);
    // Without a file, the text can still go as a string, but not after pieces of the same reply.
    if (!prepared.file && pieces_sent) prepared.text = fail("IPC reply could not be sent");
  }
  return prepared;
}

// Main thread. A reply in a memory file goes to the page's extension first, then the reply names its
// number; the bridge script waits for both, in whichever order they come. A reply that fails after
// pieces of it were sent voids them first.
void answer(const PendingIpcReply& pending, PreparedReply prepared) {
  if (prepared.file && send_to_extension(pending, PieceState::kLast, &*prepared.file)) {
    g_autoptr(JSCValue) number = jsc_value_new_number(pending.context, static_cast<double>(pending.number));
    webkit_script_message_reply_return_value(pending.reply, number);
    return;
  }
  if (prepared.pieces_sent) {
    send_to_extension(pending, PieceState::kDropped, nullptr);
    if (prepared.text) prepared.text = fail("IPC reply could not be sent");
  }
  send_reply(pending.reply, pending.context, prepared.text);
}

// Worker thread. Pieces of a command's array result for a page that takes large replies through its
// extension: each goes into a memory file at once and is sent from the main thread, in order. After
// a piece that could not be put in a file, the rest are left out and the reply fails.
class ReplyPieces {
 public:
  explicit ReplyPieces(const std::shared_ptr<PendingIpcReply>& pending) : pending_(pending) {}

  ArrayPieces sink() {
    if (pending_->view == nullptr) return {};
    return {kReplyPieceBytes, [this](std::string_view piece) { take(piece); }};
  }
  bool sent() const { return sent_; }
  bool failed() const { return failed_; }

 private:
  void take(std::string_view piece) {
    if (failed_) return;
    auto file = sealed_memory_file(piece);
    if (!file) {
      failed_ = true;
      return;
    }
    sent_ = true;
    post_to_main([pending = pending_, file = std::make_shared<UniqueFd>(std::move(*file))] {
      send_to_extension(*pending, PieceState::kMore, file.get());
    });
  }

  const std::shared_ptr<PendingIpcReply>& pending_;
  bool sent_ = false;
  bool failed_ = false;
};

}  // namespace

Result<IpcMessage> read_ipc_message(std::string_view text, std::string_view token) {
  json::Json doc = json::Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("IPC refused: the message is not a JSON object");
  auto sent = doc.find("token");
  if (sent == doc.end() || !sent->is_string() || sent->get<std::string>() != token)
    return fail("IPC refused: the call does not come from the main window's page");
  auto cmd = doc.find("cmd");
  if (cmd == doc.end() || !cmd->is_string() || cmd->get<std::string>().empty())
    return fail("IPC refused: the message names no command");
  IpcMessage message{cmd->get<std::string>(), json::Json::object(), false};
  if (auto bulk = doc.find("bulk"); bulk != doc.end()) message.bulk = bulk->is_boolean() && bulk->get<bool>();
  if (auto args = doc.find("args"); args != doc.end() && !args->is_null()) {
    if (!args->is_object())
      return fail(fmt::format("Command {}: the arguments must be an object", message.command));
    message.args = std::move(*args);
  }
  return message;
}

bool is_own_page(std::string_view uri) { return uri.starts_with(std::string(assets::kPageOrigin) + "/"); }

IpcBridge::IpcBridge(std::size_t worker_threads, std::string token, CommandTable commands)
    : token_(std::move(token)),
      commands_(std::move(commands)),
      folders_(permissions::scope_folders_from_environment()),
      workers_(worker_threads) {}

IpcBridge::~IpcBridge() {
  if (manager_ != nullptr) {
    g_signal_handlers_disconnect_by_data(manager_, this);
    g_object_unref(manager_);
  }
}

void IpcBridge::attach(WebKitWebView* view, WebKitUserContentManager* manager) {
  view_ = view;
  manager_ = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::ipc", G_CALLBACK(on_message), this);
}

int IpcBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          void* self) {
  static_cast<IpcBridge*>(self)->dispatch(message, reply);
  return TRUE;
}

void IpcBridge::dispatch(JSCValue* value, WebKitScriptMessageReply* reply) {
  JSCContext* context = jsc_value_get_context(value);
  auto refuse = [&](const std::string& error) {
    webkit_script_message_reply_return_error_message(reply, error.c_str());
  };

  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || !is_own_page(uri))
    return refuse("IPC refused: the window does not show the program's own page");
  if (!jsc_value_is_string(value)) return refuse("IPC refused: the message is not JSON text");
  g_autofree char* text = jsc_value_to_string(value);
  auto message = read_ipc_message(text, token_);
  if (!message) return refuse(message.error());

  auto command = find_allowed_command(commands_, folders_, message->command, message->args);
  if (!command) return refuse(command.error());

  const bool bulk = message->bulk;
  auto pending =
      std::make_shared<PendingIpcReply>(reply, context, bulk ? view_ : nullptr, bulk ? ++bulk_replies_ : 0);
  if (holding_) {
    held_.push_back({*command, std::move(message->args), std::move(pending)});
    return;
  }
  run(**command, std::move(message->args), std::move(pending));
}

void IpcBridge::release_calls() {
  holding_ = false;
  for (auto& call : std::exchange(held_, {})) run(*call.command, std::move(call.args), std::move(call.reply));
}

void IpcBridge::run(const Command& command, json::Json args, std::shared_ptr<PendingIpcReply> pending) {
  if (command.kind == CommandKind::kSync)
    return answer(*pending, prepare_reply(*pending, run_command_text(command, args)));
  // The reply is released on the main thread only: the worker hands its reference over.
  workers_.post([pending = std::move(pending), command = &command, args = std::move(args)]() mutable {
    ReplyPieces pieces(pending);
    auto text = run_command_text(*command, args, pieces.sink());
    if (pieces.failed()) text = fail("IPC reply could not be sent");
    auto prepared = std::make_shared<PreparedReply>(prepare_reply(*pending, std::move(text), pieces.sent()));
    const bool large = prepared->file.has_value();
    post_to_main([pending = std::move(pending), prepared] { answer(*pending, std::move(*prepared)); });
    // The megabytes a large reply was written in go back to the system once it is on its way: freed
    // inside this thread's arena, glibc would keep them.
    if (large) malloc_trim(0);
  });
}

}  // namespace vorendale::platform
