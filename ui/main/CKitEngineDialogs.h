#pragma once

#include "engine/IEngineDialogs.h"
#include "ui/kit/CKitTipBox.h"
#include "ui/main/CKitDialogStack.h"
#include "ui/main/CKitResultBox.h"

namespace SOUI {

// The engine's dialogs (IEngineDialogs) as the program's windows: the kit's
// dialog stack and tip box, the progress dialog, the result box and the busy
// dialog of a run. The failed-files box, the file dialog and the wait box
// come from `others` until the program has windows of its own for them.
// `others` is borrowed and must outlive this object. UI thread only.
class CKitEngineDialogs : public IEngineDialogs {
public:
    explicit CKitEngineDialogs(IEngineDialogs& others) : m_others(others) {}

    IDialogStack& GetDialogStack() override { return m_dialogStack; }
    ITipBox& GetTipBox() override { return m_tipBox; }
    IFailedFilesBox& GetFailedFilesBox() override;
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
};

}  // namespace SOUI
