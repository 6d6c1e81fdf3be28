#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/IFailedFilesBox.h"
#include "ui/kit/LVAdapterErrorResultData.h"
#include "ui/kit/SDlgBase.h"

namespace SOUI {

class IErrorResultLinks;

// The failed-files box ("LAYOUTGLOBAL:XML_DLG_ERROR_RESULT"): a message and
// the failures, one title row per reason (in the order of the reasons'
// texts) followed by that reason's files numbered from 1 ("%d. %s").
// Modes: 0 after an import, 1 after an export, 2 after an export whose OK
// button opens the export folder ("前往导出文件夹" unless another OK text
// is given). Results: 1 "btn_ok", 2 "btn_outset_close", 100 closed by the
// dialog stack. Without the OK-closes flag the two buttons call the callback
// instead (OK with 2 in mode 2, else 1; close with 0) and the box stays.
// "btn_customer" and "btn_cancel" open the customer-service and feedback
// pages through the links set (none: nothing). It is also the engine's
// failed-files box. UI thread only.
class SDlgErrorResult : public SDlgBase, public IFailedFilesBox {
public:
    static constexpr const wchar_t* kLayout = L"LAYOUTGLOBAL:XML_DLG_ERROR_RESULT";
    static constexpr const wchar_t* kProductName = L"Tarvo文字语音转换软件";
    static constexpr const wchar_t* kLinkSource = L"pc_button";
    static constexpr int kFeedbackPageType = 10;
    using Failures = std::map<std::wstring, std::vector<std::wstring>>;

    SDlgErrorResult(int mode, std::wstring message, const Failures& failures, std::wstring okText, std::wstring title,
                    bool showLogo, bool okCloses);
    SDlgErrorResult();
    ~SDlgErrorResult() override;

    void SetCallback(std::function<void(int)> callback) { m_callback = std::move(callback); }
    bool IsInitialised() const { return m_initialised; }
    // Borrowed; null: the links do nothing.
    void SetLinks(IErrorResultLinks* links, std::wstring serverAddress);
    const LVAdapterErrorResultData& GetAdapter() const { return m_adapter; }
    // The rows the failures give.
    static std::vector<LVAdapterErrorResultData::Row> BuildRows(const Failures& failures);

    // IFailedFilesBox: runs a new box with the content (its OK text from
    // folderText, empty for the mode's) and this box's links over the owner.
    int Show(HWND owner, const Content& content) override;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

private:
    void OnInitDialog();

    bool m_initialised = false;
    std::wstring m_message;
    std::wstring m_okText;
    Failures m_failures;
    LVAdapterErrorResultData m_adapter;
    int m_mode = 0;
    bool m_showLogo = false;
    std::wstring m_title;
    std::function<void(int)> m_callback;
    bool m_okCloses = true;
    IErrorResultLinks* m_links = nullptr;
    std::wstring m_serverAddress;
};

}  // namespace SOUI
