/*
 * Builds the GTK window with the WebKit view inside it and turns their signals into load,
 * navigation and close behaviour. create() prepares the web context before the view, because the
 * view takes it at construction, and connects the window's handlers near the end with the
 * MainWindow as their data. view_ doubles as the life sign: the destroy handler clears it, and the
 * window operations test it through alive(). Scripts wait in pending_scripts_ until the first load
 * ends. A close request passes through the delete-event handler, which holds it, hides the window
 * or lets GTK destroy it.
 */
#include "platform/main_window.h"

#include <cstdio>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "common/app_handle.h"
#include "common/console.h"
#include "platform/asset_protocol.h"
#include "platform/render_policy.h"
#include "platform/scripted_dialogs.h"

namespace vorendale::platform {

namespace {

// The page's extension (the web process's side of the IPC bridge) ships in the app folder's
// web-extensions/; set before the context loads anything. Without it the page still works: large
// replies then come as strings.
void load_page_extension(WebKitWebContext* context) {
  // If the program's folder cannot be found, the error is printed and the context simply gets no
  // extension folder; creation goes on.
  auto dir = program_dir();
  if (!dir) return console::err(dir.error());
  webkit_web_context_set_web_extensions_directory(context, (*dir / "web-extensions").c_str());
}

// The caller owns the returned context, and ~MainWindow drops that reference. The data manager is
// released here because the context holds its own reference to it. Scheme and extension folder are
// set while the context has no view yet, so no page starts without them.
WebKitWebContext* new_context(const WebViewSettings& settings) {
  const std::string data = (settings.storage_dir / "data").string();
  const std::string cache = (settings.storage_dir / "cache").string();
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  assets::register_scheme(context, settings.content_security_policy);
  load_page_extension(context);
  return context;
}

// With VORENDALE_TEST_DIALOG set, a file input's chooser takes its answer from that file as the
// dialog commands do; the request's options are logged as {command: "file-chooser", multiple, mimeTypes}.
void script_file_chooser(WebKitWebView* view) {
  g_signal_connect(
      view, "run-file-chooser",
      G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer) -> gboolean {
        // Looked up again for each request; if no file is set by then, FALSE leaves the request to
        // WebKit's own chooser.
        const auto file = dialogs::scripted_dialog_file();
        if (!file) return FALSE;
        const bool multiple = webkit_file_chooser_request_get_select_multiple(request);
        json::OrderedJson mime_types = json::OrderedJson::array();
        // A null list means the input names no types; mimeTypes is then logged as an empty array.
        if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request))
          for (; *types != nullptr; ++types) mime_types.push_back(*types);
        const auto paths = dialogs::take_scripted_answer(
            *file,
            {{"command", "file-chooser"}, {"multiple", multiple}, {"mimeTypes", std::move(mime_types)}});
        if (!paths) std::fprintf(stderr, "VORENDALE_TEST_DIALOG: %s\n", paths.error().c_str());
        // An error and an answer without paths both cancel the request. TRUE tells WebKit that the
        // request has been dealt with here.
        if (!paths || !*paths) {
          webkit_file_chooser_request_cancel(request);
          return TRUE;
        }
        // The array borrows the text of the paths, which live until the handler returns, and must
        // end in a null pointer. A single-file input takes just the first path: an answer of a.txt
        // and b.txt gives {a.txt, null}.
        std::vector<const gchar*> chosen;
        for (const auto& path : **paths) {
          chosen.push_back(path.c_str());
          if (!multiple) break;
        }
        chosen.push_back(nullptr);
        webkit_file_chooser_request_select_files(request, chosen.data());
        return TRUE;
      }),
      nullptr);
}

// Downloads land in the downloads folder under the name the server suggests.
void save_downloads_to(WebKitWebContext* context, const std::filesystem::path& folder) {
  // Heap-allocated because the handlers run after this function has returned. The context's
  // connection owns the string and deletes it with its closure; the connection made for each
  // download borrows it and therefore has no destroy function.
  auto* target = new std::string(folder.string());
  g_signal_connect_data(
      context, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
        // An existing file of the same name is kept: the download fails instead of replacing it.
        webkit_download_set_allow_overwrite(download, FALSE);
        g_signal_connect_data(
            download, "decide-destination",
            G_CALLBACK(+[](WebKitDownload* d, const char* suggested, gpointer folder) -> gboolean {
              // Folders in the suggestion are dropped: "x/report.pdf" becomes "report.pdf". A null
              // or empty suggestion becomes "download".
              g_autofree char* name =
                  g_path_get_basename(suggested != nullptr && *suggested ? suggested : "download");
              g_autofree char* path =
                  g_build_filename(static_cast<std::string*>(folder)->c_str(), name, nullptr);
              webkit_download_set_destination(d, path);
              return TRUE;
            }),
            data, nullptr, GConnectFlags(0));
      }),
      target, [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
}

// WebDriver: the session's browser is the main view.
void allow_automation(WebKitWebContext* context, WebKitWebView* view, const WebViewSettings& settings) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  struct Info {
    WebKitWebView* view;
    std::string name, version;
  };
  // One Info serves both handlers: the outer connection deletes it with its closure, the inner one
  // borrows it.
  auto* info = new Info{view, settings.product_name, settings.version};
  g_signal_connect_data(
      context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        auto* info = static_cast<Info*>(data);
        g_autoptr(WebKitApplicationInfo) app = webkit_application_info_new();
        webkit_application_info_set_name(app, info->name.c_str());
        webkit_automation_session_set_application_info(session, app);
        // The session is given the existing view, not a new one, which is why create() builds that
        // view as controlled by automation.
        g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) {
                           return static_cast<Info*>(d)->view;
                         }),
                         info);
      }),
      info, [](gpointer data, GClosure*) { delete static_cast<Info*>(data); }, GConnectFlags(0));
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::create(const WindowConfig& config,
                                                       const WebViewSettings& settings) {
  // The signal handlers keep this object's raw pointer. Returning the unique_ptr moves the
  // ownership but not the object, so the pointer stays good until the destructor disconnects them.
  std::unique_ptr<MainWindow> self(new MainWindow());
  self->label_ = config.label;
  self->automation_ = settings.automation;
  self->context_ = new_context(settings);
  save_downloads_to(self->context_, settings.downloads_dir);

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  // The list limits the bridge script to pages of the app's own scheme and host. Injecting at
  // document start puts the bridge in place before the page's own scripts run.
  const char* own_pages[] = {"vorendale://localhost/*", nullptr};
  g_autoptr(WebKitUserScript) bridge =
      webkit_user_script_new(settings.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, own_pages, nullptr);
  webkit_user_content_manager_add_script(content, bridge);

  // These properties can be set only during construction, so context, script and automation flag
  // must be ready by now. The new view has a floating reference, which gtk_container_add takes
  // over below; view_ is a borrowed pointer.
  self->view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", self->context_,
                                             "user-content-manager", content, "is-controlled-by-automation",
                                             settings.automation ? TRUE : FALSE, nullptr));
  if (settings.automation) allow_automation(self->context_, self->view_, settings);
  WebKitSettings* web = webkit_web_view_get_settings(self->view_);
  webkit_settings_set_javascript_can_access_clipboard(web, TRUE);
  webkit_settings_set_enable_developer_extras(web, FALSE);
  const RenderPolicy rendering = choose_render_policy(detect_graphics());
  console::out(describe(rendering));
  // With accelerated compositing allowed, WebKit's own default stays untouched.
  if (!rendering.accelerated_compositing)
    webkit_settings_set_hardware_acceleration_policy(web, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  self->window_ = GTK_WINDOW(window);
  g_object_ref(window);  // kept until the MainWindow goes, even after a real close
  gtk_window_set_title(self->window_, config.title.c_str());
  gtk_window_set_default_size(self->window_, config.width, config.height);
  gtk_window_set_resizable(self->window_, config.resizable);
  gtk_window_set_decorated(self->window_, config.decorations);
  gtk_window_set_deletable(self->window_, config.closable);
  gtk_window_set_keep_above(self->window_, config.always_on_top);
  gtk_window_set_focus_on_map(self->window_, config.focus);
  // Both states are requested before the window is shown; GTK remembers them and applies them when
  // it appears.
  if (config.maximized) gtk_window_maximize(self->window_);
  if (config.fullscreen) gtk_window_fullscreen(self->window_);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(self->view_));

  if (dialogs::scripted_dialog_file()) script_file_chooser(self->view_);
  g_signal_connect(self->view_, "decide-policy", G_CALLBACK(on_decide_policy), self.get());
  g_signal_connect(self->view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* me = static_cast<MainWindow*>(data);
                     if (event != WEBKIT_LOAD_FINISHED || me->loaded_) return;
                     // Set before anything runs: otherwise run_script() would put each script back
                     // in the queue, and one sent by the callback would wait for a load that has
                     // already ended. Queued scripts run after the callback, in the order they
                     // came.
                     me->loaded_ = true;
                     if (me->on_first_load_) me->on_first_load_();
                     for (const auto& script : std::exchange(me->pending_scripts_, {}))
                       me->run_script(script);
                   }),
                   self.get());
  // WebDriver closes its window through the view.
  g_signal_connect(self->view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     // Taking the same way as the close button makes the hold and hide rules below
                     // apply here too.
                     static_cast<MainWindow*>(data)->request_close();
                   }),
                   self.get());
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* me = static_cast<MainWindow*>(data);
                     // TRUE keeps GTK from destroying the window. Requests made while held share
                     // one flag, so three clicks lead to one close on release.
                     if (me->close_held_) {
                       me->close_requested_ = true;
                       return TRUE;
                     }
                     // FALSE lets GTK go on to destroy the window, which then triggers the destroy
                     // handler.
                     if (!me->hide_on_close_) return FALSE;
                     me->hide();
                     return TRUE;
                   }),
                   self.get());
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* me = static_cast<MainWindow*>(data);
                     // Cleared before the callback, so that alive() is already false when
                     // on_destroyed_ runs and window operations called from it do nothing.
                     me->view_ = nullptr;
                     if (me->on_destroyed_) me->on_destroyed_();
                   }),
                   self.get());
  // A window that starts hidden still has its view marked visible. gtk_window_present() in focus()
  // shows just the window, which would otherwise come up without the page.
  if (config.visible)
    gtk_widget_show_all(window);
  else
    gtk_widget_show(GTK_WIDGET(self->view_));
  return self;
}

// Handlers go first, so that destroying the window here neither runs on_destroyed_ nor calls into
// a half-destroyed object. After a real close view_ is null, but window_ is still valid through
// the reference taken in create(), which is dropped last.
MainWindow::~MainWindow() {
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (view_ != nullptr) g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
  if (context_ != nullptr) g_object_unref(context_);
}

// Needs a live view: view_ is null once the window has been destroyed.
WebKitUserContentManager* MainWindow::content_manager() const {
  return webkit_web_view_get_user_content_manager(view_);
}

void MainWindow::load(const std::string& url) {
  if (!automation_ && view_ != nullptr) webkit_web_view_load_uri(view_, url.c_str());
}

// The plain void* and int parameters keep WebKit's headers out of main_window.h. New-window
// requests are put to the hook as well as ordinary navigations; other decisions, such as those
// about responses, stay with WebKit.
int MainWindow::on_decide_policy(WebKitWebView*, void* decision, int type, void* self) {
  auto* me = static_cast<MainWindow*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (uri == nullptr || !me->navigation_hook_) return FALSE;
  if (me->navigation_hook_(uri)) return FALSE;  // WebKit's default: go ahead
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

void MainWindow::run_script(const std::string& script) {
  if (!alive()) return;
  if (!loaded_) {
    pending_scripts_.push_back(script);
    return;
  }
  // WebKit runs the text as the body of an async function, so it may use await. The length of -1
  // means the text ends at its null character, and without a callback the result is dropped.
  webkit_web_view_call_async_javascript_function(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

void MainWindow::unminimize() {
  if (alive()) gtk_window_deiconify(window_);
}

void MainWindow::show() {
  if (alive()) gtk_widget_show_all(GTK_WIDGET(window_));
}

void MainWindow::focus() {
  if (alive()) gtk_window_present(window_);
}

void MainWindow::hide() {
  if (alive()) gtk_widget_hide(GTK_WIDGET(window_));
}

void MainWindow::set_keep_above(bool above) {
  if (alive()) gtk_window_set_keep_above(window_, above);
}

// The hold is lifted first, or the repeated request would just be held again. Clearing the flag in
// the same step keeps a second release from closing the window once more.
void MainWindow::release_close_requests() {
  close_held_ = false;
  if (std::exchange(close_requested_, false)) request_close();
}

void MainWindow::request_close() {
  if (alive()) gtk_window_close(window_);
}

}  // namespace vorendale::platform
