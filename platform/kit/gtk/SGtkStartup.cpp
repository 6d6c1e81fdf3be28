#include "platform/kit/gtk/SGtkStartup.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkWebFonts.h"
#include "platform/win/DebugSwitch.h"

namespace {

int& InitState() {
    static int state = 0;  // 0 not tried, 1 done, -1 failed
    return state;
}

// WebKit warns on every web view that GTK cannot give it GL, which is the program's own choice
// (GDK_GL=disable above): the notice stays out of the terminal unless debug output is asked for.
// Every other message of the default domain goes on to GLib's handler as before.
void OnDefaultDomainWarning(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    static constexpr const char kGlOffNotice[] = "Disabled hardware acceleration because GTK failed to initialize GL";
    if (message && std::strncmp(message, kGlOffNotice, sizeof kGlOffNotice - 1) == 0 && !platform::DebugOutputWanted())
        return;
    g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

bool SGtkStartup::Init(int* argc, char*** argv) {
    int& state = InitState();
    if (state != 0)
        return state > 0;
    gtk_disable_setlocale();
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    setenv("GDK_GL", "disable", 0);
    SOUI::SGtkWebFonts::Install();
    g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, &OnDefaultDomainWarning, nullptr);
    state = gtk_init_check(argc, argv) ? 1 : -1;
    return state > 0;
}

bool SGtkStartup::IsInitialised() { return InitState() > 0; }
