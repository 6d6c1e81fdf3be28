#pragma once

#include <memory>
#include <vector>

#include "platform/kit/IMessageFilter.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

// A message loop of the kit on the message layer's pump: the application's
// main loop (until WM_QUIT) or a nested modal loop (a dialog's, until Quit).
// Every loop serves the thread's sends, posts and timers, so a worker's
// SendMessageW reaches its window at any depth of dialogs.
//
// Input that the back end delivers passes the innermost running loop's
// message filters first (PreTranslateMessage, last added first).
//
// A nested loop is one-shot per run: Quit before Run makes Run return at once
// (a dialog ended while it initialises); Quit from any thread. WM_QUIT ends
// every loop and stays pending for the loops around it; Run then answers
// kQuitResult. The loop object may be destroyed while it runs (its window's
// owner deleted it): the run ends and touches nothing of it afterwards.
// UI thread only, except Quit.
class SMessageLoop {
public:
    static constexpr int kQuitResult = -1;

    enum class Kind { Main, Nested };
    explicit SMessageLoop(Kind kind = Kind::Main);
    ~SMessageLoop();
    SMessageLoop(const SMessageLoop&) = delete;
    SMessageLoop& operator=(const SMessageLoop&) = delete;

    // Main: the WM_QUIT code. Nested: Quit's code, or kQuitResult.
    int Run();
    // Ends a nested run with the code (the first call wins); the main loop posts WM_QUIT.
    void Quit(int code);
    bool IsRunning() const;

    void AddMessageFilter(IMessageFilter* filter);
    void RemoveMessageFilter(IMessageFilter* filter);
    BOOL PreTranslateMessage(MSG* msg);

    // The innermost running loop of the calling thread, or null.
    static SMessageLoop* GetCurrent();

    // What a run needs after its loop object is gone (internal).
    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace SOUI
