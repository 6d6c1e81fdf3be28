#pragma once

// Brings GTK up on the UI thread in the order the program relies on:
// GTK must not set the locale itself (gtk_disable_setlocale); the locale
// comes from the environment except for numbers, which stay "C" so that
// parsing and formatting never depend on it; GL stays off (GDK_GL=disable,
// unless the environment already says otherwise) because only a web view
// would need it; the web views' processes get the font alias
// (SGtkWebFonts). Then gtk_init_check. False when no display could be opened.
//
// Call once, on the thread that will run the windows, before any window is
// made; a second call answers the first one's result.
class SGtkStartup {
public:
    static bool Init(int* argc = nullptr, char*** argv = nullptr);
    static bool IsInitialised();
};
