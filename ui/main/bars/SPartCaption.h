#pragma once

#include <functional>
#include <map>
#include <string>

#include "ui/kit/ISCtrlPartHandler.h"
#include "ui/main/bars/CMainBarServices.h"

namespace SOUI {

struct EventArgs;
class SMenuEx;

// The handler of the main window's caption part: title, login button with
// the user's head image, menu button; the first half of start-up (splash
// progress, the account service, the message that starts the start-up
// tasks), the start-up tasks themselves (splash end, window shown, automatic
// update check, then WM_SHOW_MAIN), the menu's commands, the account
// notifications and the close question.
//
// UI thread only. Host and part are borrowed, and so is every service of
// `services`. A control missing from the part's layout is reported once (a
// debug line) and its uses are skipped. Web addresses are opened only when
// they are http or https, through the services' opener.
class SPartCaption : public ISCtrlPartHandler {
public:
    // Chooses a command from the menu at a screen point; 0 for none.
    using MenuTracker = std::function<UINT(SMenuEx& menu, int x, int y, HWND owner, int scale)>;
    // Ends the program the ordinary way (the engine's exit).
    using ExitHook = std::function<void()>;

    static constexpr int kCopyDataRunScript = 20000;
    static constexpr const wchar_t* kUpdateTask = L"UpdateApp";

    SPartCaption(SHostWnd* host, SCtrlPart* part, CMainBarServices services = {});

    void OnInit() override;
    void OnCommand(UINT notifyCode, UINT id, LPARAM lParam) override;
    LRESULT OnUserMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnCopyData(WPARAM wParam, LPARAM lParam) override;

    virtual int ShowLoginDialog();
    virtual void ShowUserCenter();
    virtual void UpdateUserHeader();
    virtual bool ShowMenu(EventArgs* evt);
    virtual bool OnUserIconClick(EventArgs* evt);

    void ShowFeedbackDialog();
    void SignOut();
    void CheckUpdateByUser();
    // Asks "是否关闭客户端?" when ask is true; answers 1 (close), 2 or 8.
    int ConfirmClose(bool ask);
    // Shows the window; the splash ends (and the update check runs) once its first frame is
    // painted (WM_MAIN_PAINTED).
    void RunStartupTasks();
    void CheckAllTasksDone();
    void OnSessionRefresh();
    // The account service's request (WM_SERVICE_LINK): the link tagged "pc_login".
    void OnServiceLinkRequest();

    void SetMenuResource(const std::wstring& resource) { m_menuResource = resource; }
    bool IsLoginDialogOpen() const { return m_loginDialogOpen; }
    void SetAutoUpdateCheck(bool on) { m_autoUpdateCheck = on; }
    // Opens the address (the built-in community page when empty); with a
    // user id, the signed sign-in address that leads there.
    bool OpenCommunityPage(const std::wstring& url);

    void SetMenuTracker(MenuTracker tracker) { m_menuTracker = std::move(tracker); }
    void SetExitHook(ExitHook hook) { m_exitHook = std::move(hook); }
    const std::map<std::wstring, bool>& GetPendingTasks() const { return m_pendingTasks; }

private:
    // The maker's service link for the product, tagged with where it was asked for.
    void OpenServiceLink(const std::wstring& source);
    HWND MainHwnd() const;
    void OpenTutorialPage();
    // Asks the back end for WM_MAIN_PAINTED after the main window's next frame.
    void HandOverWhenPainted();
    // The splash's last progress and its end, then the update task when the start-up runs it.
    void OnMainPainted();
    void RunUpdateTask();
    SWindow* FindControl(const wchar_t* name);

    SWindow* m_title = nullptr;
    SWindow* m_headImage = nullptr;
    SWindow* m_loginButton = nullptr;
    SWindow* m_menuButton = nullptr;
    bool m_loginDialogOpen = false;
    std::wstring m_menuResource = L"SMENUEX:menu";
    std::map<std::wstring, bool> m_pendingTasks;
    bool m_autoUpdateCheck = true;
    bool m_startTasksAfterSplash = false;  // the update task waits for the splash's end
    bool m_splashEnded = false;
    CMainBarServices m_services;
    MenuTracker m_menuTracker;
    ExitHook m_exitHook;
};

}  // namespace SOUI
