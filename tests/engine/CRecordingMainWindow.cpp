/*
 * Records, on the test thread, the messages the engine's tasks send to a main window, so tests can
 * count and inspect them. The handler copies out and then frees each delivered CTaskResult and
 * copies the text of a source-2 trial-listening state. It answers every other message with 0 and
 * does not record it. After recording, it calls the optional onMessage hook inside the handler.
 * WaitFor pumps the loop until enough messages of one number have arrived.
 */
#include "tests/engine/CRecordingMainWindow.h"

#include <chrono>
#include <memory>

#include "engine/EngineMessages.h"
#include "platform/win/WinMessages.h"
#include "tests/support/BoundedLoop.h"

CRecordingMainWindow::CRecordingMainWindow() {
    m_hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        Message received;
        received.message = message;
        received.wParam = wParam;
        received.lParam = lParam;
        if (message == WM_TASK_STARTED || message == WM_TASK_DONE || message == WM_TRANSLATE_DONE) {
            // The receiver owns a delivered record.
            std::unique_ptr<CTaskResult> record(reinterpret_cast<CTaskResult*>(wParam));
            // The record is copied before the unique_ptr frees it at the end of this branch.
            received.record = *record;
        } else if (message == WM_TRYLISTEN_STATE) {
            // Only source 2 carries a text pointer in lParam; it is copied while the send is still
            // being served.
            if (wParam == 2)
                received.stateText = reinterpret_cast<const wchar_t*>(lParam);
        } else {
            return 0;
        }
        // Stored before the hook runs, so a hook that reads Messages() already sees this message.
        m_messages.push_back(received);
        if (onMessage)
            onMessage(received);
        return 0;
    });
}

CRecordingMainWindow::~CRecordingMainWindow() { Destroy(); }

void CRecordingMainWindow::Destroy() {
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    // Cleared so the destructor's second call does not destroy the handle again.
    m_hwnd = nullptr;
}

// Copies the matching messages out of the full list on every call, so Count rescans as well.
std::vector<CRecordingMainWindow::Message> CRecordingMainWindow::Of(UINT message) const {
    std::vector<Message> found;
    for (const Message& received : m_messages)
        if (received.message == message)
            found.push_back(received);
    return found;
}

bool CRecordingMainWindow::WaitFor(UINT message, size_t count) {
    // Count is checked again on every turn of the pumped loop; the result is false if the
    // 60-second bound passes first.
    return RunLoopUntil([&] { return Count(message) >= count; }, std::chrono::seconds(60));
}
