#include "platform/kit/gtk/SGtkStartup.h"

#include <clocale>
#include <cstdlib>

#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkWebFonts.h"

namespace {

int& InitState() {
    static int state = 0;  // 0 not tried, 1 done, -1 failed
    return state;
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
    state = gtk_init_check(argc, argv) ? 1 : -1;
    return state > 0;
}

bool SGtkStartup::IsInitialised() { return InitState() > 0; }
