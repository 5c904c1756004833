#include "lib/app.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include "common/console.h"
#include "common/io.h"
#include "common/paths.h"
#include "lib/api_supervisor.h"
#include "lib/desktop_app.h"
#include "lib/ipc_handler.h"
#include "lib/navigation_guard.h"
#include "lib/startup_hook.h"
#include "lib/window_events.h"
#include "platform/asset_protocol.h"
#include "platform/bridge_script.h"
#include "platform/gtk_file_chooser.h"
#include "platform/ipc_bridge.h"
#include "platform/main_window.h"
#include "platform/page_heap.h"
#include "platform/real_time_limit.h"
#include "platform/single_instance.h"
#include "platform/test_hooks.h"

namespace vorendale {

namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
constexpr std::size_t kWorkerThreads = 4;
constexpr int kFatalExitCode = 101;
// At exit, running asynchronous commands get this long; then the program ends without them.
constexpr std::chrono::milliseconds kCommandGrace{2000};

int fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kFatalExitCode;
}

// The application context is built on a thread of its own with an 8 MiB stack.
Result<Result<platform::AppContext>> build_context_on_thread() {
  struct Job {
    Result<platform::AppContext> context = fail("not built");
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStackBytes);
  pthread_t thread;
  int error = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        pthread_setname_np(pthread_self(), "gen-app-context");
        static_cast<Job*>(data)->context = platform::build_app_context();
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(fmt::format("unable to create thread with 8MiB stack: {}", errno_text(error)));
  pthread_join(thread, nullptr);
  return std::move(job.context);
}

// WebDriver may drive the window only when both the environment and the command line ask for it.
bool automation_requested() {
  const char* allowed = std::getenv("VORENDALE_AUTOMATION");
  if (allowed == nullptr || std::string_view(allowed) != "1") return false;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(cmdline)), {});
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, end - start, "--automation") == 0) return true;
    start = end + 1;
  }
  return false;
}

// The single-instance guard: nullptr when this launch handed over to the running instance.
std::optional<std::unique_ptr<platform::SingleInstance>> acquire_single_instance() {
  auto folder = paths::data_dir();
  if (!folder) return std::unique_ptr<platform::SingleInstance>();
  auto guard = platform::SingleInstance::acquire(*folder);
  if (!guard) {
    std::fprintf(stderr, "[App] Single-instance guard unavailable: %s\n", guard.error().c_str());
    return std::unique_ptr<platform::SingleInstance>();
  }
  if ((*guard)->role() == platform::SingleInstance::Role::kHandedOver) return std::nullopt;
  return std::move(*guard);
}

platform::WebViewSettings web_view_settings(const platform::AppContext& context, const std::string& token) {
  const auto data = paths::app_data_dir().value_or(paths::temp_dir() / paths::kAppIdentifier);
  return {
      .content_security_policy = context.config.content_security_policy,
      .bridge_script = platform::bridge_script(token),
      .storage_dir = data / "webview",
      .downloads_dir =
          paths::xdg_user_dir("DOWNLOAD").value_or(paths::home_dir().value_or(paths::temp_dir())),
      .automation = automation_requested(),
      .product_name = context.config.product_name,
      .version = context.config.version,
  };
}

// What the test aids of VORENDALE_TEST_CONTROL stand in for.
void on_test_command(DesktopApp& app, platform::MainWindow& window, const std::string& line) {
  if (line == "close")
    window.request_close();
  else if (line == "minimize")
    gtk_window_iconify(window.window());
  else if (line == "tray-click" && app.tray() != nullptr)
    app.tray()->click();
  else if (line.starts_with("tray ") && app.tray() != nullptr)
    app.tray()->activate(line.substr(5));
  else if (line.starts_with("script "))
    window.run_script(line.substr(7));
}

}  // namespace

int run() {
  // Before any thread exists: the web process takes it from this process's environment.
  platform::set_page_heap_floor();
  // Before the engine's first real-time thread; its processes inherit the limit.
  if (auto limited = platform::limit_real_time_runs(platform::running_engine()); !limited)
    console::err(fmt::format("[App] {}", limited.error()));
  // The single-instance guard comes first: a later launch hands over and ends before any window.
  auto guard = acquire_single_instance();
  if (!guard) return 0;

  // GTK sees the program's name only: arguments never change what the program does.
  int argc = 1;
  char name[] = "vorendale";
  char* argv_storage[] = {name, nullptr};
  char** argv = argv_storage;
  gtk_init(&argc, &argv);

  auto context = build_context_on_thread();
  if (!context) return fatal(context.error());
  if (!*context) return fatal(fmt::format("creating the generated context failed: {}", context->error()));
  const platform::AppContext& app_context = **context;

  // The start-up hook runs beside the page (see below): the page's calls wait until the API server
  // takes connections. The exit step: later launches wait for the lock from now on (this instance
  // will not show its window again), and the API server is stopped, once its start step is over (a
  // server about to be spawned is stopped too).
  ApiSidecar api_sidecar;
  std::function<void()> release_page_calls;
  StartupProgress startup([&release_page_calls](StartupProgress::Stage stage) {
    if (stage == StartupProgress::Stage::kServerReady) platform::post_to_main(release_page_calls);
  });
  DesktopApp app(app_context, [&api_sidecar, &guard, &startup] {
    if (*guard) (*guard)->stop_listening();
    startup.wait_for(StartupProgress::Stage::kServerStarted);
    stop_api_sidecar(api_sidecar);
  });
  // Signals end the program through the exit step from here on: the window is about to exist, and a
  // SIGTERM that arrived between its creation and a later handler would kill the program outright.
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(
        sig,
        [](gpointer data) -> gboolean {
          static_cast<DesktopApp*>(data)->request_exit(0);
          return G_SOURCE_CONTINUE;
        },
        &app);
  const std::string token = platform::new_bridge_token();
  platform::IpcBridge bridge(kWorkerThreads, token,
                             build_command_table(app, app_context.config, dialogs::show_gtk_file_chooser));
  bridge.hold_calls();
  release_page_calls = [&bridge] { bridge.release_calls(); };

  // Build the application: the main window of the configuration with its page.
  const auto& window_config = app_context.config.windows.front();
  g_autoptr(GBytes) icon_bytes = g_bytes_new(app_context.icon.rgba.data(), app_context.icon.rgba.size());
  g_autoptr(GdkPixbuf) icon =
      gdk_pixbuf_new_from_bytes(icon_bytes, GDK_COLORSPACE_RGB, TRUE, 8, app_context.icon.width,
                                app_context.icon.height, app_context.icon.width * 4);
  gtk_window_set_default_icon(icon);
  auto window = platform::MainWindow::create(window_config, web_view_settings(app_context, token));
  if (!window) return fatal(fmt::format("failed to build the application: {}", window.error()));
  app.attach_window(window->get());
  (*window)->hold_close_requests();  // until the start-up hook has installed its close handler, or not
  bridge.attach((*window)->view(), (*window)->content_manager());
  (*window)->set_navigation_hook([&app](const std::string& url) { return guard_navigation(app, url); });
  (*window)->on_destroyed([&app] { app.request_exit(0); });
  (*window)->on_first_load([&app, view = (*window)->view()] {
    platform::run_test_eval(view, [&app](int code) { app.request_exit(code); });
  });
  if (*guard) (*guard)->listen([&app](const std::string&) { on_second_launch(app); });
  auto control = platform::TestControl::from_environment(
      [&app, &window](const std::string& line) { on_test_command(app, **window, line); });

  // When the loop is ready: the page starts loading, and the start-up hook begins beside it. Its steps
  // up to the API server start run on the start-up thread (the port sweep and its wait would hold the
  // page up); its window steps, tray and close handler, run here. A hook error ends the program
  // through the same exit step as any other exit, so the API server it started is stopped.
  std::optional<std::string> hook_error;
  std::jthread startup_thread;
  platform::post_to_main([&] {
    (*window)->load(assets::kPageUrl);  // serves the configured index.html
    startup_thread = start_startup_thread([&] {
      run_startup_hook_beside_page(app, api_sidecar, startup, [&](StartOutcome outcome) {
        platform::post_to_main([&, outcome] {
          if (outcome == StartOutcome::kContinue) {
            if (auto ok = install_window_steps(app); !ok) {
              hook_error = ok.error();
              app.request_exit(kFatalExitCode);
            }
          }
          // A close asked for meanwhile is answered now: it hides the window, or without the close
          // handler really closes it.
          (*window)->release_close_requests();
        });
      });
    });
  });
  gtk_main();
  if (hook_error) fatal(fmt::format("error while running the start-up hook: {}", *hook_error));

  // Commands still running are abandoned: their replies would go to a page that is gone.
  if (!bridge.stop_commands(kCommandGrace)) {
    console::err("[App] Exiting with asynchronous commands still running; their results are dropped");
    std::fflush(nullptr);
    std::_Exit(app.exit_code());
  }
  return app.exit_code();
}

}  // namespace vorendale
