/*
 * A fake main window made of one message window, whose procedure logs each message under a mutex
 * and then hands it to the test's handler. Getters read maps, and missing keys give neutral
 * answers (empty text, page or row -1, zero rows or data), so a test sets only what it needs.
 * Count and WaitFor read the log.
 */
#include "tests/engine/fakes/CFakeMainWindow.h"

#include "platform/win/WinMessages.h"
#include "tests/support/BoundedLoop.h"

CFakeMainWindow::CFakeMainWindow() {
    m_hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back({message, wParam, lParam});
        }
        return m_handler ? m_handler(message, wParam, lParam) : 0;
    });
    // All three output-folder combo boxes are created up front with shown data 0, so
    // GetOutputFolderList never returns null for these pages.
    for (OutputFolderList which :
         {OutputFolderList::TextPage, OutputFolderList::LongTextPage, OutputFolderList::MediaPage}) {
        outputFolderLists[which];
        shownOutputFolderData[which] = 0;
    }
}

CFakeMainWindow::~CFakeMainWindow() { DestroyWindow(m_hwnd); }

void CFakeMainWindow::SetChildAttribute(const std::wstring& child, const std::wstring& attribute,
                                        const std::wstring& value) {
    attributes[child][attribute] = value;
}

std::wstring CFakeMainWindow::GetChildText(const std::wstring& child) const {
    const auto it = texts.find(child);
    return it == texts.end() ? std::wstring() : it->second;
}

int CFakeMainWindow::GetTabPage(const std::wstring& child) const {
    const auto it = tabPages.find(child);
    return it == tabPages.end() ? -1 : it->second;
}

int CFakeMainWindow::GetListSelectedRow(const std::wstring& child) const {
    const auto it = listSelectedRows.find(child);
    return it == listSelectedRows.end() ? -1 : it->second;
}

int CFakeMainWindow::GetListRowCount(const std::wstring& child) const {
    const auto it = listRowCounts.find(child);
    return it == listRowCounts.end() ? 0 : it->second;
}

IComboBox* CFakeMainWindow::GetOutputFolderList(OutputFolderList which) {
    const auto it = outputFolderLists.find(which);
    return it == outputFolderLists.end() ? nullptr : &it->second;
}

intptr_t CFakeMainWindow::GetShownOutputFolderData(OutputFolderList which) const {
    const auto it = shownOutputFolderData.find(which);
    return it == shownOutputFolderData.end() ? 0 : it->second;
}

void CFakeMainWindow::SetShownOutputFolderData(OutputFolderList which, intptr_t data) {
    shownOutputFolderData[which] = data;
}

void CFakeMainWindow::SetHandler(Handler handler) { m_handler = std::move(handler); }

std::vector<CFakeMainWindow::Message> CFakeMainWindow::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

int CFakeMainWindow::Count(UINT message) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Message& received : m_received)
        if (received.message == message)
            ++n;
    return n;
}

// This pumps the calling thread's loop, and posted messages arrive only while it runs, so call it
// on the owner thread.
bool CFakeMainWindow::WaitFor(UINT message, int count, std::chrono::milliseconds limit) const {
    return RunLoopUntil([&] { return Count(message) >= count; }, limit);
}
