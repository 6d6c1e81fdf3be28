#pragma once

#include <memory>
#include <string>

#include "platform/win/WinTypes.h"

class IBusyDialog;
class IDialogStack;
class IFailedFilesBox;
class IFileDialog;
class IProgressDialog;
class IResultBox;
class ITipBox;
class IWaitBox;

// Every dialog the engine shows, made or reached through one object: the window kit supplies
// the real ones, tests a set of recording fakes. UI thread only.
class IEngineDialogs {
public:
    virtual ~IEngineDialogs() = default;

    virtual IDialogStack& GetDialogStack() = 0;
    virtual ITipBox& GetTipBox() = 0;
    virtual IFailedFilesBox& GetFailedFilesBox() = 0;
    virtual IResultBox& GetResultBox() = 0;

    // A new file dialog for one Show.
    virtual std::unique_ptr<IFileDialog> CreateFileDialog() = 0;
    // A new progress dialog whose cancel and close buttons send WM_PROGRESS_CLOSED to
    // notifyWindow. Null when its window cannot be made.
    virtual std::unique_ptr<IProgressDialog> CreateProgressDialog(HWND notifyWindow) = 0;
    // The busy dialog, hidden, as a child of parent. Null when its window cannot be made.
    virtual std::unique_ptr<IBusyDialog> CreateBusyDialog(HWND parent) = 0;
    // A wait box with a title and button texts (an empty text hides that button).
    virtual std::unique_ptr<IWaitBox> CreateWaitBox(const std::wstring& title, const std::wstring& okText,
                                                    const std::wstring& cancelText) = 0;
};
