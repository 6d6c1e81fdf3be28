#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/IMainWindow.h"
#include "tests/engine/fakes/CFakeComboBox.h"
#include "tests/engine/fakes/CFakeMediaListView.h"
#include "tests/engine/fakes/CFakePageLogic.h"
#include "tests/engine/fakes/CFakeRoleList.h"

// The main window for tests: a real window of the message layer, made on the constructing
// thread (the test's UI thread), that records every message it receives; a handler set by the
// test then runs for it (to forward a record to the engine and free it, say). Its children,
// page logic and lists are plain values the test sets.
// Messages arrive on the owner thread; Received and Count may be read from any thread.
class CFakeMainWindow : public IMainWindow {
public:
    struct Message {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    CFakeMainWindow();
    ~CFakeMainWindow() override;
    CFakeMainWindow(const CFakeMainWindow&) = delete;
    CFakeMainWindow& operator=(const CFakeMainWindow&) = delete;

    HWND GetHwnd() const override { return m_hwnd; }
    void SetChildAttribute(const std::wstring& child, const std::wstring& attribute,
                           const std::wstring& value) override;
    std::wstring GetChildText(const std::wstring& child) const override;
    int GetTabPage(const std::wstring& child) const override;
    bool IsChildSelected(const std::wstring& child) const override { return selectedChildren.count(child) > 0; }
    int GetListSelectedRow(const std::wstring& child) const override;
    int GetListRowCount(const std::wstring& child) const override;
    IComboBox* GetOutputFolderList(OutputFolderList which) override;
    intptr_t GetShownOutputFolderData(OutputFolderList which) const override;
    void SetShownOutputFolderData(OutputFolderList which, intptr_t data) override;
    IPageLogic& GetPageLogic() override { return pageLogic; }
    IRoleList& GetRoleList() override { return roleList; }
    IMediaListView& GetMediaListView() override { return mediaList; }

    // The handler runs on the owner thread after the message was recorded; its result is the
    // message's result.
    void SetHandler(Handler handler);
    std::vector<Message> Received() const;
    int Count(UINT message) const;
    // Runs the owner thread's loop until count messages of the kind arrived (bounded).
    bool WaitFor(UINT message, int count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    // Children: attribute values by child and attribute, texts, tab pages, the selected left-bar
    // buttons, list views' selected rows and row counts.
    std::map<std::wstring, std::map<std::wstring, std::wstring>> attributes;
    std::map<std::wstring, std::wstring> texts;
    std::map<std::wstring, int> tabPages;
    std::set<std::wstring> selectedChildren;
    std::map<std::wstring, int> listSelectedRows;
    std::map<std::wstring, int> listRowCounts;
    std::map<OutputFolderList, CFakeComboBox> outputFolderLists;
    std::map<OutputFolderList, intptr_t> shownOutputFolderData;

    CFakePageLogic pageLogic;
    CFakeRoleList roleList;
    CFakeMediaListView mediaList;

private:
    HWND m_hwnd = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Message> m_received;  // guarded by m_mutex
    Handler m_handler;
};
