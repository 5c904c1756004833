#pragma once
// The main window: a GTK window holding the WebKit view that shows the page, with the web context
// it needs (our scheme, persistent storage, downloads, automation for the tests).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/app_config.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace vorendale::platform {

struct WebViewSettings {
  std::string content_security_policy;
  std::string bridge_script;            // injected into the top frame of our own pages
  std::filesystem::path storage_dir;    // local storage, IndexedDB, cache (webview/)
  std::filesystem::path downloads_dir;  // where downloads are saved
  bool automation = false;              // driven by WebDriver: the driver creates the session
  std::string product_name, version;    // what WebDriver reports as the browser
};

class MainWindow {
 public:
  // Asked before every navigation: true keeps it, false refuses it.
  using NavigationHook = std::function<bool(const std::string& url)>;

  static Result<std::unique_ptr<MainWindow>> create(const WindowConfig& config,
                                                    const WebViewSettings& settings);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  WebKitUserContentManager* content_manager() const;

  void set_navigation_hook(NavigationHook hook) { navigation_hook_ = std::move(hook); }
  // Called once the first page has finished loading.
  void on_first_load(std::function<void()> callback) { on_first_load_ = std::move(callback); }
  // Close requests: `hide_on_close` cancels them and hides the window; otherwise the window is
  // destroyed and `on_destroyed` runs.
  void set_hide_on_close(bool hide) { hide_on_close_ = hide; }
  // While the program has not yet decided what a close does, close requests are held (the window
  // stays); releasing them answers a held one as set_hide_on_close then says.
  void hold_close_requests() { close_held_ = true; }
  void release_close_requests();
  void on_destroyed(std::function<void()> callback) { on_destroyed_ = std::move(callback); }

  // Loads our page (not in automation mode, where the driver navigates).
  void load(const std::string& url);

  // Runs a script in the page, without waiting for its result; before the first page has loaded it
  // waits for that (a test aid).
  void run_script(const std::string& script);

  // Window operations; each is a request to the window system and fails silently.
  void unminimize();
  void show();
  void focus();
  void hide();
  void set_keep_above(bool above);
  // Asks the window to close, as its close button does.
  void request_close();
  // False once the window has really been closed.
  bool alive() const { return view_ != nullptr; }

 private:
  MainWindow() = default;
  static int on_decide_policy(WebKitWebView*, void* decision, int type, void* self);

  std::string label_;
  bool automation_ = false;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  NavigationHook navigation_hook_;
  std::function<void()> on_first_load_;
  std::function<void()> on_destroyed_;
  bool hide_on_close_ = false;
  bool close_held_ = false;
  bool close_requested_ = false;  // while held
  bool loaded_ = false;
  std::vector<std::string> pending_scripts_;
};

}  // namespace vorendale::platform
