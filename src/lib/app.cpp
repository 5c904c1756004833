#include "lib/app.h"

#include <csignal>
#include <initializer_list>

#include <glib-unix.h>
#include <gtk/gtk.h>

namespace vorendale {

namespace {

gboolean on_exit_signal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int run() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_widget_show_all(window);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(sig, on_exit_signal, nullptr);
  gtk_main();
  return 0;
}

}  // namespace vorendale
