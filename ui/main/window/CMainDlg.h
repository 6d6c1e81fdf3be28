#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/IMainWindow.h"
#include "ui/main/bars/CMainBarServices.h"
#include "ui/main/roles/CNullRoleList.h"
#include "ui/main/window/CKitComboBox.h"
#include "ui/main/window/CUIMain.h"
#include "ui/main/window/MainWindowMessages.h"

class CBLLMain;
class IEngineDialogs;

namespace SOUI {

class SCtrlPart;
class SDlgLoadingFiles;
class SPartBottom;
class SPartCaption;

// What the main window works with besides its engine. Everything is borrowed and outlives the
// window.
struct CMainDlgServices {
    IEngineDialogs* dialogs = nullptr;  // tip boxes, failed-files box, dialog stack; required
    CMainBarServices bars;              // what the caption and bottom bars reach
    // Tells the user something with no window to own the box (text, title); empty: a debug line.
    std::function<void(const std::wstring& text, const std::wstring& title)> systemBox;
    // Whether an audio output device can play a trial; empty: the default device through PortAudio.
    std::function<bool()> audioOutput;
};

// The program's main window: the layout "LAYOUT:XML_MAINWND" with the left
// feature bar, the feature pages (page logic in CUIMain), and the caption and
// bottom bars loaded into their parts. Its initialisation starts the engine;
// it stays hidden until the start-up sequence shows it; its close button, the
// window manager's close and the tray's exit ask "是否关闭客户端?" and end
// through the engine's exit. It is the window every engine message goes to
// (IMainWindow) and hands them to the engine; the engine's WM_QUIT ends the
// thread's loop.
//
// Messages at or above WM_USER are offered to the two bars first; one a bar
// handles never reaches this window's own handlers.
// UI thread only.
class CMainDlg : public CUIMain, public IMainWindow {
public:
    // The engine is borrowed and outlives the window.
    CMainDlg(CBLLMain& engine, CMainDlgServices services);
    ~CMainDlg() override;

    // Creates the window hidden at the layout's size, initialises it (WM_INITDIALOG) and centres
    // it on its monitor's work area; the start-up's messages that came meanwhile (inside a box's
    // loop) are posted again then, so the window never shows before. False when the window could
    // not be made.
    bool CreateAndInitialise();

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

    bool IsInitialised() const { return m_initialised; }
    SPartCaption* GetCaptionBar() const { return m_captionBar.get(); }
    SPartBottom* GetBottomBar() const { return m_bottomBar.get(); }
    // A tip box with the text as its one line, "提示" and "确认", over the best owner.
    void ShowTipText(const std::wstring& text);

    // ---- IMainWindow ----
    HWND GetHwnd() const override { return SHostWnd::GetHwnd(); }
    void SetChildAttribute(const std::wstring& child, const std::wstring& attribute,
                           const std::wstring& value) override;
    std::wstring GetChildText(const std::wstring& child) const override;
    int GetTabPage(const std::wstring& child) const override;
    bool IsChildSelected(const std::wstring& child) const override;
    int GetListSelectedRow(const std::wstring& child) const override;
    int GetListRowCount(const std::wstring& child) const override;
    IComboBox* GetOutputFolderList(OutputFolderList which) override;
    intptr_t GetShownOutputFolderData(OutputFolderList which) const override;
    void SetShownOutputFolderData(OutputFolderList which, intptr_t data) override;
    IPageLogic& GetPageLogic() override { return *this; }
    IRoleList& GetRoleList() override;
    IMediaListView& GetMediaListView() override { return GetVoiceAdapter(); }

protected:
    void OnHostCreated() override;
    // The import dialog: whether one runs, running one modally over the best owner, and closing
    // it (virtual: tests replace the dialog).
    virtual bool IsImportRunning() const;
    virtual void RunImportDialog(const std::vector<std::wstring>& paths, const std::wstring& feature);
    virtual void CloseImportDialog();
    // The window's own messages, after the bars and the engine had theirs; true when handled.
    virtual bool OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void OnInitDialog();
    // The close question; the engine's exit when confirmed.
    void RequestClose();
    void OnMenuCommand(UINT id);
    void OnSizeKind(WPARAM kind);
    void OnTextLimit();
    // A row's percent from the engine's workers, for the list of the message.
    void OnRowProgress(UINT msg, int row, LPARAM percent);
    void OnImportFiles(const std::vector<std::wstring>* paths, const std::wstring& feature);
    void OnImportFailed(std::unique_ptr<ImportFailures> failures, std::unique_ptr<std::wstring> feature);
    void ShowSystemBox(const std::wstring& text, const std::wstring& title);
    HWND BestOwner() const;

    CMainDlgServices m_services;
    bool m_initialised = false;
    // Initialised and centred: the start-up's WM_START_TASKS and WM_SHOW_MAIN are held until then.
    bool m_placed = false;
    std::vector<UINT> m_heldStartMessages;
    SCtrlPart* m_captionPart = nullptr;
    SCtrlPart* m_bottomPart = nullptr;
    std::unique_ptr<SPartCaption> m_captionBar;
    std::unique_ptr<SPartBottom> m_bottomBar;
    std::unique_ptr<SDlgLoadingFiles> m_importDialog;  // while an import dialog runs
    // The text-limit box runs; a second limit message inside its loop shows nothing more.
    bool m_textLimitOpen = false;
    CNullRoleList m_roleList;
    std::map<OutputFolderList, CKitComboBox> m_outputListViews;
};

}  // namespace SOUI
