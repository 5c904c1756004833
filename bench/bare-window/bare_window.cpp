// The benchmarks' baseline window: GTK 3 and WebKitGTK 4.1 with nothing of ours, a 1200×800 window
// showing one small page served from its own scheme. When the page's load event fires it prints
// "BARE_WINDOW_LOADED <epoch ms>" (the page's own clock) and exits, or with --stay keeps running until
// SIGTERM or SIGINT so its memory can be read.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Bare window</title>
<style>body{font-family:sans-serif;margin:40px}textarea{width:600px;height:80px}</style></head>
<body><h1>Bare window</h1><p>One page from the program's own scheme.</p><textarea></textarea>
<script>addEventListener("load", () => window.webkit.messageHandlers.bare.postMessage(String(Date.now())));</script>
</body></html>)";

bool stay = false;

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

void on_loaded(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("BARE_WINDOW_LOADED %s\n", text);
  std::fflush(stdout);
  g_free(text);
  if (!stay) gtk_main_quit();
}

gboolean on_signal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) stay = stay || std::strcmp(argv[i], "--stay") == 0;
  gtk_init(&argc, &argv);
  g_unix_signal_add(SIGTERM, on_signal, nullptr);
  g_unix_signal_add(SIGINT, on_signal, nullptr);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve_page, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::bare", G_CALLBACK(on_loaded), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bare");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
