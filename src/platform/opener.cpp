/*
 * Opens a target through GIO on the main loop, or logs it when the test variable is set. The
 * target is turned into a URI first, then launched asynchronously. The callback travels through
 * GIO as a heap object, and each path calls it once.
 */
#include "platform/opener.h"

#include <cstdlib>
#include <memory>

#include <fmt/format.h>
#include <gio/gio.h>

#include "common/files.h"
#include "platform/event_loop.h"

namespace vorendale::platform {

namespace {

using Done = std::function<void(Result<void>)>;

// The URI GIO opens: a URL as it is, an absolute path as a file URI.
Result<std::string> target_uri(const std::string& target) {
  if (!target.empty() && target.front() == '/') {
    g_autoptr(GError) error = nullptr;
    g_autofree char* file_uri = g_filename_to_uri(target.c_str(), nullptr, &error);
    if (file_uri == nullptr) return fail(error->message);
    return std::string(file_uri);
  }
  if (g_uri_peek_scheme(target.c_str()) == nullptr)
    return fail(fmt::format("Not a URL or an absolute path: {}", target));
  return target;
}

// Takes back ownership of the callback allocated for the launch, so it is freed on success and
// failure alike.
void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error))
    (*done)(fail(error->message));
  else
    (*done)({});
}

}  // namespace

void open_with_default_handler(const std::string& target, Done done) {
  post_to_main([target, done = std::move(done)]() mutable {
    if (const char* log = std::getenv("VORENDALE_OPENER_LOG"); log != nullptr && *log != '\0') {
      auto logged = files::append_line(log, target);
      return done(logged ? Result<void>() : fail(files::write_failure(logged.error())));
    }
    auto uri = target_uri(target);
    if (!uri) return done(fail(uri.error()));
    g_app_info_launch_default_for_uri_async(uri->c_str(), nullptr, nullptr, on_launched,
                                            new Done(std::move(done)));
  });
}

}  // namespace vorendale::platform
