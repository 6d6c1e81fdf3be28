/*
 * Gives the fake busy dialog a do-nothing message window and keeps its handle and parent in the
 * shared record, which destruction marks.
 */
#include "tests/engine/fakes/CFakeBusyDialog.h"

#include "platform/win/WinMessages.h"

CFakeBusyDialog::CFakeBusyDialog(HWND parent, std::shared_ptr<Record> record) : m_record(std::move(record)) {
    m_hwnd = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    m_record->hwnd = m_hwnd;
    m_record->parent = parent;
}

CFakeBusyDialog::~CFakeBusyDialog() {
    DestroyWindow(m_hwnd);
    m_record->destroyed = true;
}
