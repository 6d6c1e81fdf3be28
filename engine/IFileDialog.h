#pragma once

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// The open-file (or open-folder) dialog. The engine sets it up in this order: what to pick,
// multiple selection, the file-must-exist option, the filters; then Show blocks while the
// dialog is open (a nested loop runs on the UI thread) and returns the chosen paths.
// Called on the UI thread only; one object serves one Show.
class IFileDialog {
public:
    static constexpr int kPickFiles = 0;
    static constexpr int kPickFolders = 1;

    virtual ~IFileDialog() = default;

    virtual void SetPickFolders(int pick) = 0;
    virtual void SetMultiSelect(bool multiSelect) = 0;
    virtual void SetFileMustExist(bool mustExist) = 0;
    // One filter, e.g. ("MP3", "*.mp3") or ("WORD", "*.doc;*.docx"); an empty pattern is ignored.
    virtual void AddFilter(const std::wstring& name, const std::wstring& pattern) = 0;
    // Runs the dialog modally over the owner; the chosen paths, empty when cancelled.
    virtual std::vector<std::wstring> Show(HWND owner) = 0;
};
