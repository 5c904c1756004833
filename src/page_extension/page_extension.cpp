// The web process's side of the IPC bridge. A large reply comes here as sealed memory files
// ("vorendale-bulk" with the reply's number; a large array in several pieces) instead of as a string
// inside WebKit's reply, which WebKit copies and converts between the processes; here each is parsed
// once, from the mapped file, in the process that runs the page, and its value goes to the receiver
// the bridge script registered, which joins the pieces.
//
// Only the top frame of our own page gets the registration function, and only for the first
// receiver: the bridge script, injected at document start, takes it (and removes it) before any
// script of the page runs.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include <gio/gunixfdlist.h>
#include <webkit2/webkit-web-extension.h>

namespace {

constexpr const char* kRegisterName = "__VORENDALE_BULK__";
constexpr const char* kMessageName = "vorendale-bulk";
constexpr const char* kReceiverKey = "vorendale-bulk-receiver";
constexpr const char* kOwnPagePrefix = "vorendale://localhost/";

// The seals every reply's memory file has: its bytes cannot change, nor its size, while it is read.
constexpr int kReplySeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

// A read-only mapping of a reply's memory file; unmapped when it goes. A file without the seals is
// not mapped.
class MappedReply {
 public:
  explicit MappedReply(int fd) {
    struct stat info {};
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kReplySeals) != kReplySeals || fstat(fd, &info) != 0 || info.st_size <= 0)
      return;
    void* data = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return;
    data_ = static_cast<const char*>(data);
    size_ = static_cast<std::size_t>(info.st_size);
  }
  ~MappedReply() {
    if (data_ != nullptr) munmap(const_cast<char*>(data_), size_);
  }
  MappedReply(const MappedReply&) = delete;
  MappedReply& operator=(const MappedReply&) = delete;

  // The JSON text, when the file ends with the NUL that closes it; otherwise null.
  const char* text() const { return data_ != nullptr && data_[size_ - 1] == '\0' ? data_ : nullptr; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// The reply parsed in the page's context, or null when it cannot be read or parsed.
JSCValue* parse_reply(JSCContext* context, GUnixFDList* fds) {
  if (fds == nullptr || g_unix_fd_list_get_length(fds) != 1) return nullptr;
  const int fd = g_unix_fd_list_get(fds, 0, nullptr);  // a duplicate, ours to close
  if (fd < 0) return nullptr;
  MappedReply mapped(fd);
  close(fd);
  if (mapped.text() == nullptr) return nullptr;
  JSCValue* value = jsc_value_new_from_json(context, mapped.text());
  if (value == nullptr) jsc_context_clear_exception(context);  // the parse error, which the page never sees
  return value;
}

// page.__VORENDALE_BULK__(receiver): keeps the first function it is given for this document.
gboolean register_receiver(JSCValue* receiver, WebKitWebPage* page) {
  if (g_object_get_data(G_OBJECT(page), kReceiverKey) != nullptr || !jsc_value_is_function(receiver))
    return FALSE;
  g_object_set_data_full(G_OBJECT(page), kReceiverKey, g_object_ref(receiver), g_object_unref);
  return TRUE;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (world != webkit_script_world_get_default() || !webkit_frame_is_main_frame(frame)) return;
  g_object_set_data(G_OBJECT(page), kReceiverKey, nullptr);  // a new document: the old receiver goes
  const char* uri = webkit_frame_get_uri(frame);
  if (uri == nullptr || !g_str_has_prefix(uri, kOwnPagePrefix)) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  g_autoptr(JSCValue) function = jsc_value_new_function(context, kRegisterName, G_CALLBACK(register_receiver),
                                                        page, nullptr, G_TYPE_BOOLEAN, 1, JSC_TYPE_VALUE);
  jsc_context_set_value(context, kRegisterName, function);
}

// What each message says of its piece (the number the bridge sends), by the name the receiver gets.
constexpr const char* kPieceStates[] = {"last", "more", "dropped"};

// receiver(number, value, state): `value` is the piece's parsed value, or undefined when it cannot be
// read (no JSON text parses to undefined); `state` is "more" when further pieces of the reply follow,
// "last" for its last (or only) piece, and "dropped", without a piece, when the pieces already sent
// are void.
gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kMessageName) != 0) return FALSE;
  auto* receiver = static_cast<JSCValue*>(g_object_get_data(G_OBJECT(page), kReceiverKey));
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (receiver == nullptr || parameters == nullptr ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ty)")))
    return TRUE;
  guint64 number = 0;
  guint8 state = 0;
  g_variant_get(parameters, "(ty)", &number, &state);
  if (state >= G_N_ELEMENTS(kPieceStates)) return TRUE;

  JSCContext* context = jsc_value_get_context(receiver);
  g_autoptr(JSCValue) value = parse_reply(context, webkit_user_message_get_fd_list(message));
  if (value == nullptr) value = jsc_value_new_undefined(context);
  g_autoptr(JSCValue) ignored =
      jsc_value_function_call(receiver, G_TYPE_DOUBLE, static_cast<double>(number), JSC_TYPE_VALUE, value,
                              G_TYPE_STRING, kPieceStates[state], G_TYPE_NONE);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
