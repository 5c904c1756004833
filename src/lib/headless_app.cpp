/*
 * Opens a path or URL with the desktop's default program through GIO, on the calling thread, and
 * hands the outcome to the callback before returning.
 */
#include "lib/headless_app.h"

#include <cstdlib>

#include <fmt/format.h>
#include <gio/gio.h>

#include "common/files.h"

namespace vorendale {

namespace fs = std::filesystem;

namespace {

Result<void> open_now(const std::string& path_or_url) {
  // Tests ask the opener to write down what it was given instead of launching anything.
  if (const char* log = std::getenv("VORENDALE_OPENER_LOG"); log != nullptr && *log != '\0') {
    if (auto logged = files::append_line(log, path_or_url); !logged)
      return fail(files::write_failure(logged.error()));
    return {};
  }
  GError* error = nullptr;
  g_autofree gchar* uri = g_uri_is_valid(path_or_url.c_str(), G_URI_FLAGS_NONE, nullptr)
                              ? g_strdup(path_or_url.c_str())
                              : g_filename_to_uri(path_or_url.c_str(), nullptr, &error);
  if (uri == nullptr || !g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    std::string message = error != nullptr ? error->message : "cannot open";
    if (error != nullptr) g_error_free(error);
    return fail(message);
  }
  return {};
}

}  // namespace

void HeadlessApp::open_with_system(const std::string& path_or_url, std::function<void(Result<void>)> done) {
  done(open_now(path_or_url));
}

}  // namespace vorendale
