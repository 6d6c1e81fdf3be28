#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/WinTypes.h"
#include "ui/kit/IDlgRecall.h"

class IFileDialog;

namespace SOUI {

class IKitBackend;

// The program's open-file and open-folder dialog: the option bits and file
// types of the shell's file-open dialog, run as the UI thread's back end's
// file chooser. The option bits map to the chooser: FOS_PICKFOLDERS picks
// folders, FOS_ALLOWMULTISELECT allows several items, FOS_FILEMUSTEXIST keeps
// only items that exist and FOS_FORCEFILESYSTEM only local ones.
//
// While the chooser is open the object is on the dialog stack (without a
// window of its own), so closing the stack ends the chooser with 100. Show
// answers 101 with paths, 102 when the chooser answered without a usable
// path, 100 when it was cancelled, closed from outside, or no chooser exists
// (no back end on the thread). In folder mode one trailing '/' is trimmed
// from every path longer than "/" ("/" stays the root). Each Show remembers
// the folder of the last path as the initial folder of the next one. The
// chooser is titled "选择文件", or "选择文件夹" in folder mode.
//
// Setters answer the object, so calls chain. UI thread only.
class CDlgFileSel : public IDlgRecall {
public:
    static constexpr int kNoChangeDir = 0x8;         // FOS_NOCHANGEDIR
    static constexpr int kPickFolders = 0x20;        // FOS_PICKFOLDERS
    static constexpr int kForceFileSystem = 0x40;    // FOS_FORCEFILESYSTEM
    static constexpr int kAllowMultiSelect = 0x200;  // FOS_ALLOWMULTISELECT
    static constexpr int kFileMustExist = 0x1000;    // FOS_FILEMUSTEXIST
    static constexpr int kDefaultOptions = kNoChangeDir | kForceFileSystem | kAllowMultiSelect | kFileMustExist;
    // SIGDN_FILESYSPATH: every name is read as a full file-system path.
    static constexpr int kFileSystemPath = static_cast<int>(0x80058000u);

    static constexpr int kResultNone = 100;
    static constexpr int kResultPaths = 101;
    static constexpr int kResultNoPath = 102;
    // The chooser's title: the action it serves.
    static constexpr const wchar_t* kFileChooserTitle = L"选择文件";
    static constexpr const wchar_t* kFolderChooserTitle = L"选择文件夹";

    using Filter = std::pair<std::wstring, std::wstring>;  // name, pattern list

    CDlgFileSel();
    ~CDlgFileSel() override;
    CDlgFileSel(const CDlgFileSel&) = delete;
    CDlgFileSel& operator=(const CDlgFileSel&) = delete;

    // 0 clears kPickFolders, 1 sets it, 2 keeps only kPickFolders (when it
    // was set) and clears every other bit; other values change nothing.
    CDlgFileSel& SetPickFolders(int mode);
    CDlgFileSel& SetMultiSelect(bool multiSelect);
    CDlgFileSel& SetFileMustExist(bool mustExist);
    CDlgFileSel& SetDisplayForm(int form);
    // A folder that does not exist is ignored when the chooser opens.
    CDlgFileSel& SetInitialFolder(const std::wstring& folder);
    // ("MP3", "*.mp3") or ("WORD", "*.doc;*.docx"); an empty pattern adds nothing.
    CDlgFileSel& AddFilter(const std::wstring& name, const std::wstring& pattern);

    // Runs the chooser modally over the owner; 101, 102 or 100 (above).
    int Show(HWND owner);
    const std::vector<std::wstring>& GetPaths() const { return m_paths; }

    int GetOptions() const { return m_options; }
    int GetDisplayForm() const { return m_displayForm; }
    const std::wstring& GetInitialFolder() const { return m_initialFolder; }
    const std::vector<Filter>& GetFilters() const { return m_filters; }

    // IDlgRecall: ends an open chooser as cancelled; 100 either way.
    int Close() override;
    HWND GetHwnd() const override { return nullptr; }

    // The engine's file dialog (one Show each) made of this class.
    static std::unique_ptr<IFileDialog> CreateForEngine();

private:
    std::vector<std::wstring> m_paths;
    std::vector<Filter> m_filters;
    std::wstring m_initialFolder;
    int m_options = kNoChangeDir | kForceFileSystem;
    int m_displayForm = 0;
    IKitBackend* m_chooser = nullptr;  // the back end whose chooser is open, during Show
    bool m_aborted = false;
};

}  // namespace SOUI
