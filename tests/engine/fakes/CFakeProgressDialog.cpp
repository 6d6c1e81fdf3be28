/*
 * Fakes a modal progress dialog. DoModal pumps messages until its window gets WM_PROGRESS_END or
 * the script cancels, then returns the end code. Every percent the engine sends is recorded, and a
 * cancel sends WM_PROGRESS_CLOSED back to the notify window.
 */
#include "tests/engine/fakes/CFakeProgressDialog.h"

#include <chrono>

#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "platform/win/WinMessages.h"
#include "tests/support/BoundedLoop.h"

CFakeProgressDialog::CFakeProgressDialog(HWND notifyWindow, Script script, std::shared_ptr<Record> record)
    : m_notifyWindow(notifyWindow),
      m_script(script),
      m_record(std::move(record)) {
    m_hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) { return Handle(message, wParam); });
    m_record->hwnd = m_hwnd;
}

CFakeProgressDialog::~CFakeProgressDialog() {
    DestroyWindow(m_hwnd);
    m_record->destroyed = true;
}

LRESULT CFakeProgressDialog::Handle(UINT message, WPARAM wParam) {
    if (message == WM_PROGRESS_VALUE) {
        const int percent = static_cast<int>(wParam);
        m_record->percents.push_back(percent);
        // The first end code wins: a scripted cancel is ignored once the run has ended, and a
        // later end message does not overwrite a cancel.
        if (m_script.cancelAtPercent >= 0 && percent >= m_script.cancelAtPercent && m_endCode == 0)
            m_endCode = kCancelled;
    } else if (message == WM_PROGRESS_END) {
        if (m_endCode == 0)
            m_endCode = kEnded;
    }
    return 0;
}

int CFakeProgressDialog::DoModal(HWND owner) {
    m_record->owner = owner;
    ++m_record->modalRuns;
    m_endCode = m_script.cancelAtOnce ? kCancelled : 0;
    const auto ended = [this] {
        if (m_endCode == 0 && m_script.cancelWhen && m_script.cancelWhen())
            m_endCode = kCancelled;
        return m_endCode != 0;
    };
    // After 20 seconds without an end, the loop gives up with end code 0 and the record is flagged
    // as timed out.
    if (!RunLoopUntil(ended, std::chrono::seconds(20)))
        m_record->timedOut = true;
    m_record->endedWith = m_endCode;
    if (m_endCode == kCancelled) {
        m_record->closedSent = true;
        SendMessageW(m_notifyWindow, WM_PROGRESS_CLOSED, 0, 0);
    }
    return m_endCode;
}
