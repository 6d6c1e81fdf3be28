#pragma once

#include <memory>
#include <string>

#include "engine/IBusyDialog.h"
#include "engine/IDialogStack.h"
#include "engine/IEngineDialogs.h"
#include "engine/IFileDialog.h"
#include "engine/IProgressDialog.h"
#include "engine/IWaitBox.h"
#include "ui/kit/CKitTipBox.h"

// The engine's dialogs as the program shows them: the dialog stack is the kit's (CDlgStackMgr),
// the tip box is the program's own box (SDlgTipChina); the run dialogs, the file dialog and the
// failed-files box come from `others` (borrowed, outliving this object). UI thread only.
class CProgramDialogs : public IEngineDialogs {
public:
    explicit CProgramDialogs(IEngineDialogs* others) : m_others(others) {}

    IDialogStack& GetDialogStack() override { return m_stack; }
    ITipBox& GetTipBox() override { return m_tipBox; }
    IFailedFilesBox& GetFailedFilesBox() override { return m_others->GetFailedFilesBox(); }
    IResultBox& GetResultBox() override { return m_others->GetResultBox(); }
    std::unique_ptr<IFileDialog> CreateFileDialog() override { return m_others->CreateFileDialog(); }
    std::unique_ptr<IProgressDialog> CreateProgressDialog(HWND notifyWindow) override {
        return m_others->CreateProgressDialog(notifyWindow);
    }
    std::unique_ptr<IBusyDialog> CreateBusyDialog(HWND parent) override { return m_others->CreateBusyDialog(parent); }
    std::unique_ptr<IWaitBox> CreateWaitBox(const std::wstring& title, const std::wstring& okText,
                                            const std::wstring& cancelText) override {
        return m_others->CreateWaitBox(title, okText, cancelText);
    }

private:
    // The kit's dialog stack: the owner of a new box, and whether a window is minimised.
    class CKitDialogStack : public IDialogStack {
    public:
        HWND BestOwner() override;
        bool IsMinimised(HWND window) override;
    };

    IEngineDialogs* m_others;
    CKitDialogStack m_stack;
    SOUI::CKitTipBox m_tipBox;
};
