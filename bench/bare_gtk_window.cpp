// The yardstick of start_bench_xvfb: a bare GTK3 program that shows one top-level window titled
// with its first argument and runs until it is ended. It links GTK alone.

#include <gtk/gtk.h>

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "bare GTK window";
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title);
    gtk_window_set_default_size(GTK_WINDOW(window), 880, 620);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
