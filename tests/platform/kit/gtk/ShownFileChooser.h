#pragma once

#include <gtk/gtk.h>

namespace SOUI {

// The file chooser dialog shown among GTK's top-level windows; null when none is.
inline GtkWidget* FindChooser() {
    GList* all = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* it = all; it && !found; it = it->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data)))
            found = GTK_WIDGET(it->data);
    g_list_free(all);
    return found;
}

}  // namespace SOUI
