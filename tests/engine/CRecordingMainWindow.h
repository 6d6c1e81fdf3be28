#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/CTaskResult.h"
#include "platform/win/WinTypes.h"

// A main window of the message layer on the test thread that records what the tasks send:
// every result record (which it frees, as the program's main window does) and every
// trial-listening state. A hook may run on each message, inside the handler.
class CRecordingMainWindow {
public:
    struct Message {
        UINT message = 0;
        CTaskResult record;      // WM_TASK_STARTED, WM_TASK_DONE, WM_TRANSLATE_DONE
        WPARAM wParam = 0;       // WM_TRYLISTEN_STATE: the source
        LPARAM lParam = 0;       // WM_TRYLISTEN_STATE: the value
        std::wstring stateText;  // WM_TRYLISTEN_STATE of source 2: the text lParam points to
    };

    CRecordingMainWindow();
    ~CRecordingMainWindow();
    CRecordingMainWindow(const CRecordingMainWindow&) = delete;
    CRecordingMainWindow& operator=(const CRecordingMainWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    // Destroys the window early: later sends are not delivered.
    void Destroy();

    const std::vector<Message>& Messages() const { return m_messages; }
    // The messages of one number, in arrival order.
    std::vector<Message> Of(UINT message) const;
    size_t Count(UINT message) const { return Of(message).size(); }
    // Runs the test thread's loop until count messages of the number arrived (bounded).
    bool WaitFor(UINT message, size_t count);

    std::function<void(const Message&)> onMessage;

private:
    HWND m_hwnd = nullptr;
    std::vector<Message> m_messages;  // test thread only
};
