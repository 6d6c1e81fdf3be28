#pragma once

namespace SOUI {

class IGtkWebEngine;

// The web-view module ("kitwebview.so") of the GTK back end, opened with
// dlopen by its full path in the program folder when the first web page is
// asked for, and kept for the rest of the process (WebKit cannot be unloaded).
// A module that cannot be opened is tried once and logged; GetEngine then
// answers null. UI thread only.
class SGtkWebModule {
public:
    static IGtkWebEngine* GetEngine();
    // Whether the module is in the process (tests, start-up checks).
    static bool IsLoaded();
};

}  // namespace SOUI
