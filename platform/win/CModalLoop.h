#pragma once

#include <atomic>
#include <cstdint>

// A nested message loop on the thread that made it (a dialog's loop, a menu's
// tracking loop). Run handles messages through the thread's pump until End is
// called or WM_QUIT arrives; a WM_QUIT ends it and stays pending, so every
// enclosing loop ends too.
//
// One-shot: once ended, Run returns at once with the same code (End before Run
// makes Run return at once, as a dialog ended while it initialises). Run on
// the owner thread only; End and IsEnded from any thread: End wakes the loop
// itself, nothing else needs to be posted.
class CModalLoop {
public:
    enum class EndReason { NotEnded, Ended, Quit };

    // Binds the loop to the calling thread's queue (made when needed).
    CModalLoop();
    CModalLoop(const CModalLoop&) = delete;
    CModalLoop& operator=(const CModalLoop&) = delete;

    // The code End gave; kQuitResult when WM_QUIT or the closing of the
    // thread's queue ended the loop.
    int Run();

    // The first call wins; later calls change nothing.
    void End(int code);

    bool IsEnded() const;
    bool IsRunning() const { return m_running.load(); }
    EndReason GetEndReason() const;

    static constexpr int kQuitResult = -1;

private:
    const uint64_t m_queueThread;  // owner's queue id for WakeThread
    std::atomic<int> m_reason{0};  // EndReason, set once by the first End or a quit
    std::atomic<int> m_code{0};    // written before m_reason
    std::atomic<bool> m_running{false};
};
