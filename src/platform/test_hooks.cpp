/*
 * Two hooks driven by environment variables: one evaluates a JavaScript body in the page and
 * reports through stdout and an exit code, the other turns lines read from a FIFO into callbacks.
 * Each does nothing when its variable is unset or empty. Both deliver their results as GLib
 * callbacks from the main loop, so neither needs a thread of its own.
 */
#include "platform/test_hooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <glib-unix.h>
#include <webkit2/webkit2.h>

namespace vorendale::platform {

void run_test_eval(WebKitWebView* view, std::function<void(int)> finish) {
  const char* body = std::getenv("VORENDALE_TEST_EVAL");
  if (body == nullptr || *body == '\0') return;
  // The callback moves to the heap because the evaluation ends after this function has returned.
  // The completion lambda takes it back into a unique_ptr, which frees it on the error path and on
  // the success path.
  auto* done = new std::function<void(int)>(std::move(finish));
  webkit_web_view_call_async_javascript_function(
      view, body, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(int)>> finish(static_cast<std::function<void(int)>*>(data));
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          g_autofree char* quoted = g_strescape(error->message, nullptr);
          std::printf("VORENDALE_TEST_EVAL_RESULT {\"error\":\"%s\"}\n", quoted);
          // Flushed before `finish`, which may end the program while a piped stdout still holds
          // the line in its buffer.
          std::fflush(stdout);
          (*finish)(1);
          return;
        }
        // `undefined` has no JSON form, so a body that returns nothing prints null.
        g_autofree char* json =
            jsc_value_is_undefined(value) ? g_strdup("null") : jsc_value_to_json(value, 0);
        std::printf("VORENDALE_TEST_EVAL_RESULT %s\n", json != nullptr ? json : "null");
        std::fflush(stdout);
        (*finish)(0);
      },
      done);
}

std::unique_ptr<TestControl> TestControl::from_environment(
    std::function<void(const std::string&)> on_command) {
  const char* path = std::getenv("VORENDALE_TEST_CONTROL");
  if (path == nullptr || *path == '\0') return nullptr;
  std::unique_ptr<TestControl> control(new TestControl());
  // Read-write, so that the FIFO never reports end-of-file between two writers.
  control->fd_.reset(::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!control->fd_.valid()) {
    std::fprintf(stderr, "VORENDALE_TEST_CONTROL: cannot open %s\n", path);
    return nullptr;
  }
  control->on_command_ = std::move(on_command);
  control->watch_ = g_unix_fd_add(
      control->fd_.get(), G_IO_IN,
      [](int fd, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<TestControl*>(data);
        char buffer[512];
        ssize_t n;
        // The descriptor is non-blocking, so this drains what is there and stops at the first read
        // that gives no bytes. A read can end in the middle of a command: "clo" followed by
        // "se\nmin" delivers "close" and keeps "min" in `pending_` for the next wake-up.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
          self->pending_.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = self->pending_.find('\n')) != std::string::npos;) {
          std::string line = self->pending_.substr(0, end);
          self->pending_.erase(0, end + 1);
          self->on_command_(line);
        }
        return G_SOURCE_CONTINUE;
      },
      control.get());
  return control;
}

TestControl::~TestControl() {
  // The watch goes first, while `fd_`, `pending_` and `on_command_` still exist, since its
  // callback uses them through a raw pointer. It is 0 when the FIFO could not be opened.
  if (watch_ != 0) g_source_remove(watch_);
}

}  // namespace vorendale::platform
