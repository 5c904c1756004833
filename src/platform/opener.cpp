#include "platform/opener.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <fmt/format.h>
#include <gio/gio.h>

#include "platform/event_loop.h"

namespace vorendale::platform {

namespace {

Result<void> append_to_log(const char* log, const std::string& target) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::ofstream out(log, std::ios::app);
  out << target << '\n';
  if (!out.flush()) return fail(fmt::format("Failed to write {}", log));
  return {};
}

using FailureCallback = std::function<void(const std::string&)>;

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<FailureCallback> on_failure(static_cast<FailureCallback*>(data));
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    if (*on_failure)
      (*on_failure)(error->message);
    else
      std::fprintf(stderr, "Failed to open: %s\n", error->message);
  }
}

}  // namespace

Result<void> open_with_default_handler(const std::string& target, FailureCallback on_failure) {
  if (const char* log = std::getenv("VORENDALE_OPENER_LOG"); log != nullptr && *log != '\0')
    return append_to_log(log, target);
  std::string uri = target;
  if (!target.empty() && target.front() == '/') {
    g_autoptr(GError) error = nullptr;
    g_autofree char* file_uri = g_filename_to_uri(target.c_str(), nullptr, &error);
    if (file_uri == nullptr) return fail(error->message);
    uri = file_uri;
  } else if (g_uri_peek_scheme(target.c_str()) == nullptr) {
    return fail(fmt::format("Not a URL or an absolute path: {}", target));
  }
  // The launch belongs to the main loop, whichever thread asks.
  post_to_main([uri, on_failure = std::move(on_failure)]() mutable {
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, on_launched,
                                            new FailureCallback(std::move(on_failure)));
  });
  return {};
}

}  // namespace vorendale::platform
