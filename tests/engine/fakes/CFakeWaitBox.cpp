#include "tests/engine/fakes/CFakeWaitBox.h"

#include <chrono>

#include "platform/win/WinMessages.h"
#include "tests/support/BoundedLoop.h"

CFakeWaitBox::CFakeWaitBox(const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText,
                           int answer, std::shared_ptr<Record> record)
    : m_answer(answer),
      m_record(std::move(record)) {
    m_record->title = title;
    m_record->okText = okText;
    m_record->cancelText = cancelText;
    m_hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_COMMAND && wParam == static_cast<WPARAM>(kOkCommand) && m_endCode == 0)
            m_endCode = 1;
        return 0;
    });
    m_record->hwnd = m_hwnd;
}

CFakeWaitBox::~CFakeWaitBox() {
    DestroyWindow(m_hwnd);
    m_record->destroyed = true;
}

int CFakeWaitBox::DoModal(HWND owner) {
    m_record->owner = owner;
    m_endCode = m_answer;
    if (!RunLoopUntil([this] { return m_endCode != 0; }, std::chrono::seconds(20)))
        m_record->timedOut = true;
    m_record->endedWith = m_endCode;
    return m_endCode;
}
