#pragma once

#include <string>
#include <utility>

#include "engine/IEngineDialogs.h"
#include "ui/kit/CKitTipBox.h"
#include "ui/kit/SDlgErrorResult.h"
#include "ui/main/dialogs/CKitDialogStack.h"
#include "ui/main/dialogs/CKitResultBox.h"

namespace SOUI {

// The engine's dialogs (IEngineDialogs) as the program's windows: the kit's
// dialog stack and tip box, the file dialog, the progress dialog, the result
// box, the busy dialog of a run and the failed-files box. The wait box comes
// from `others` until the program has a window of its own for it.
// `others` is borrowed and must outlive this object. UI thread only.
class CKitEngineDialogs : public IEngineDialogs {
public:
    explicit CKitEngineDialogs(IEngineDialogs& others) : m_others(others) {}

    IDialogStack& GetDialogStack() override { return m_dialogStack; }
    ITipBox& GetTipBox() override { return m_tipBox; }
    IFailedFilesBox& GetFailedFilesBox() override { return m_failedFiles; }
    // The failed-files box's two links (borrowed; null: they do nothing).
    void SetFailedFilesLinks(IErrorResultLinks* links, std::wstring serverAddress) {
        m_failedFiles.SetLinks(links, std::move(serverAddress));
    }
    IResultBox& GetResultBox() override { return m_resultBox; }

    std::unique_ptr<IFileDialog> CreateFileDialog() override;
    std::unique_ptr<IProgressDialog> CreateProgressDialog(HWND notifyWindow) override;
    std::unique_ptr<IBusyDialog> CreateBusyDialog(HWND parent) override;
    std::unique_ptr<IWaitBox> CreateWaitBox(const std::wstring& title, const std::wstring& okText,
                                            const std::wstring& cancelText) override;

private:
    IEngineDialogs& m_others;
    CKitDialogStack m_dialogStack;
    CKitTipBox m_tipBox;
    CKitResultBox m_resultBox;
    SDlgErrorResult m_failedFiles;
};

}  // namespace SOUI
