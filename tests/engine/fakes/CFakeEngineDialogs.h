#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEngineDialogs.h"
#include "tests/engine/fakes/CFakeBusyDialog.h"
#include "tests/engine/fakes/CFakeDialogStack.h"
#include "tests/engine/fakes/CFakeProgressDialog.h"
#include "tests/engine/fakes/CFakeWaitBox.h"
#include "tests/engine/fakes/CRecordingFailedFilesBox.h"
#include "tests/engine/fakes/CRecordingResultBox.h"
#include "tests/engine/fakes/CScriptedFileDialog.h"
#include "tests/support/CRecordingTipBox.h"

// The engine's dialogs for tests: recording boxes that answer as a user would, file dialogs that
// answer with scripted paths (one list per Show, in order; nothing chosen when the script is
// used up), progress dialogs driven by the real messages, and a recording busy dialog. Every
// dialog the engine made leaves its record here. UI thread only.
class CFakeEngineDialogs : public IEngineDialogs {
public:
    IDialogStack& GetDialogStack() override { return dialogStack; }
    ITipBox& GetTipBox() override { return tipBox; }
    IFailedFilesBox& GetFailedFilesBox() override { return failedFilesBox; }
    IResultBox& GetResultBox() override { return resultBox; }

    std::unique_ptr<IFileDialog> CreateFileDialog() override {
        std::vector<std::wstring> answer;
        if (!fileDialogAnswers.empty()) {
            answer = std::move(fileDialogAnswers.front());
            fileDialogAnswers.pop_front();
        }
        fileDialogs.push_back(std::make_shared<CScriptedFileDialog::Record>());
        return std::make_unique<CScriptedFileDialog>(std::move(answer), fileDialogs.back());
    }

    std::unique_ptr<IProgressDialog> CreateProgressDialog(HWND notifyWindow) override {
        progressDialogs.push_back(std::make_shared<CFakeProgressDialog::Record>());
        return std::make_unique<CFakeProgressDialog>(notifyWindow, progressScript, progressDialogs.back());
    }

    std::unique_ptr<IBusyDialog> CreateBusyDialog(HWND parent) override {
        busyDialogs.push_back(std::make_shared<CFakeBusyDialog::Record>());
        return std::make_unique<CFakeBusyDialog>(parent, busyDialogs.back());
    }

    std::unique_ptr<IWaitBox> CreateWaitBox(const std::wstring& title, const std::wstring& okText,
                                            const std::wstring& cancelText) override {
        waitBoxes.push_back(std::make_shared<CFakeWaitBox::Record>());
        return std::make_unique<CFakeWaitBox>(title, okText, cancelText, waitBoxAnswer, waitBoxes.back());
    }

    // The busy dialog made last; null before any.
    CFakeBusyDialog::Record* LastBusy() { return busyDialogs.empty() ? nullptr : busyDialogs.back().get(); }
    CFakeProgressDialog::Record* LastProgress() {
        return progressDialogs.empty() ? nullptr : progressDialogs.back().get();
    }

    CFakeDialogStack dialogStack;
    CRecordingTipBox tipBox;
    CRecordingFailedFilesBox failedFilesBox;
    CRecordingResultBox resultBox;

    std::deque<std::vector<std::wstring>> fileDialogAnswers;
    std::vector<std::shared_ptr<CScriptedFileDialog::Record>> fileDialogs;
    CFakeProgressDialog::Script progressScript;
    std::vector<std::shared_ptr<CFakeProgressDialog::Record>> progressDialogs;
    std::vector<std::shared_ptr<CFakeBusyDialog::Record>> busyDialogs;
    int waitBoxAnswer = 0;  // 0: wait for the engine's OK command
    std::vector<std::shared_ptr<CFakeWaitBox::Record>> waitBoxes;
};
