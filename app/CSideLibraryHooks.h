#pragma once

#include <functional>
#include <string>

// How a loader of a side library reports that it cannot load it: a box with
// a text and a caption, and, where the failure ends the program, the end of
// the process. An empty member takes the default: the box as one line
// "caption: text" on standard error, the end as _exit. Tests record both.
struct CSideLibraryHooks {
    std::function<void(const std::wstring& text, const std::wstring& caption)> messageBox;
    std::function<void(int exitCode)> exitProcess;

    void ShowBox(const std::wstring& text, const std::wstring& caption) const;
    // Returns only when the exit hook does.
    void EndProcess(int exitCode) const;
};

// A box where no window can be shown: "caption: text" as one line on standard error.
void WriteBoxLine(const std::wstring& text, const std::wstring& caption);

// The side library's full path: folder (empty: the program folder) and name.
std::string SideLibraryPath(const std::string& folder, const char* name);
