/*
 * Runs an open-file or open-folder request through the UI thread's back end and turns its answer
 * into a result code and a path list. The setters only edit the option bits, the filters and the
 * initial folder. Show copies them into a FileChooserRequest and keeps the object on the dialog
 * stack while the chooser runs. Close, called by the stack, cancels a running chooser and marks
 * the run as aborted. CEngineFileSel wraps one dialog behind the engine's interface.
 */
#include "ui/kit/CDlgFileSel.h"

#include "engine/IFileDialog.h"
#include "platform/kit/IKitBackend.h"
#include "ui/kit/CDlgStackMgr.h"

namespace SOUI {
namespace {

// The engine's view of the dialog: its setters and the chosen paths.
class CEngineFileSel : public IFileDialog {
public:
    void SetPickFolders(int pick) override { m_dialog.SetPickFolders(pick); }
    void SetMultiSelect(bool multiSelect) override { m_dialog.SetMultiSelect(multiSelect); }
    void SetFileMustExist(bool mustExist) override { m_dialog.SetFileMustExist(mustExist); }
    void AddFilter(const std::wstring& name, const std::wstring& pattern) override {
        m_dialog.AddFilter(name, pattern);
    }
    // The result code is dropped; Show clears the paths first, so a cancel answers an empty list.
    std::vector<std::wstring> Show(HWND owner) override {
        m_dialog.Show(owner);
        return m_dialog.GetPaths();
    }

private:
    CDlgFileSel m_dialog;
};

// Example: options 0x208 with bit 0x200 and on false gives 0x8.
void SetBit(int& options, int bit, bool on) { options = on ? (options | bit) : (options & ~bit); }

// A chosen folder without its trailing separator; the root stays itself.
std::wstring TrimFolderSeparator(std::wstring path) {
    // Only one trailing '/' is removed: "/a/b//" becomes "/a/b/".
    if (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return path;
}

}  // namespace

CDlgFileSel::CDlgFileSel() {
    // Together with the member defaults, this makes kDefaultOptions.
    SetMultiSelect(true);
    SetFileMustExist(true);
    SetDisplayForm(kFileSystemPath);
}

// Cancels a chooser that is still running when the object goes.
CDlgFileSel::~CDlgFileSel() { Close(); }

CDlgFileSel& CDlgFileSel::SetPickFolders(int mode) {
    if (mode == 0 || mode == 1)
        SetBit(m_options, kPickFolders, mode == 1);
    else if (mode == 2)
        m_options &= kPickFolders;
    return *this;
}

CDlgFileSel& CDlgFileSel::SetMultiSelect(bool multiSelect) {
    SetBit(m_options, kAllowMultiSelect, multiSelect);
    return *this;
}

CDlgFileSel& CDlgFileSel::SetFileMustExist(bool mustExist) {
    SetBit(m_options, kFileMustExist, mustExist);
    return *this;
}

CDlgFileSel& CDlgFileSel::SetDisplayForm(int form) {
    m_displayForm = form;
    return *this;
}

CDlgFileSel& CDlgFileSel::SetInitialFolder(const std::wstring& folder) {
    m_initialFolder = folder;
    return *this;
}

CDlgFileSel& CDlgFileSel::AddFilter(const std::wstring& name, const std::wstring& pattern) {
    if (!pattern.empty())
        m_filters.emplace_back(name, pattern);
    return *this;
}

int CDlgFileSel::Show(HWND owner) {
    m_aborted = false;
    m_paths.clear();
    IKitBackend* backend = GetThreadBackend();
    // When a chooser is already open (Show re-entered) or there is no back end, Show answers 100
    // without touching the dialog stack.
    if (!backend || m_chooser)
        return kResultNone;

    FileChooserRequest request;
    request.owner = owner;
    request.pickFolders = (m_options & kPickFolders) != 0;
    request.multiSelect = (m_options & kAllowMultiSelect) != 0;
    request.existingOnly = (m_options & kFileMustExist) != 0;
    // The display form is kept by the object but is not put into the request.
    request.localOnly = (m_options & kForceFileSystem) != 0;
    request.initialFolder = m_initialFolder;
    request.filters = m_filters;
    request.title = request.pickFolders ? kFolderChooserTitle : kFileChooserTitle;

    std::vector<std::wstring> chosen;
    // The object is pushed before m_chooser is set and popped after it is cleared, so a Close from
    // the stack in between cancels this run; the push also disables the registered windows while
    // the chooser runs.
    CDlgStackMgr::Instance()->PushDialog(this);
    m_chooser = backend;
    const FileChooserAnswer answer = backend->RunFileChooser(request, &chosen);
    m_chooser = nullptr;
    CDlgStackMgr::Instance()->PopDialog(this);

    // An abort wins even if the back end reported a pick.
    if (m_aborted || answer != FileChooserAnswer::Picked)
        return kResultNone;
    for (std::wstring& path : chosen) {
        const size_t slash = path.rfind(L'/');
        // Each path overwrites the folder, so the last path wins: "/home/a/b.txt" gives "/home/a",
        // and a path with no '/' is kept whole.
        m_initialFolder = slash == std::wstring::npos ? path : path.substr(0, slash);
        // The folder is taken from the untrimmed path: for "/home/a/", both the initial folder and
        // the stored path become "/home/a".
        m_paths.push_back(request.pickFolders ? TrimFolderSeparator(std::move(path)) : std::move(path));
    }
    return m_paths.empty() ? kResultNoPath : kResultPaths;
}

int CDlgFileSel::Close() {
    // Only a chooser inside Show is cancelled; Show then sees m_aborted and answers 100.
    if (m_chooser) {
        m_aborted = true;
        m_chooser->CancelFileChooser();
    }
    return kResultNone;
}

std::unique_ptr<IFileDialog> CDlgFileSel::CreateForEngine() { return std::make_unique<CEngineFileSel>(); }

}  // namespace SOUI
