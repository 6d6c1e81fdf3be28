/*
 * The main window on top of CUIMain's page logic. On WM_INITDIALOG it finds the caption and bottom
 * parts, builds their bars, loads their layouts and starts the engine, then finds and binds the
 * page controls. ProcessWindowMessage holds the start-up messages back until CreateAndInitialise
 * has centred the window, handles a few messages of its own, then offers the rest to the window
 * base, the engine and OnWindowMessage, in that order. Closing always goes through the caption
 * bar's question and the engine's exit. The import dialog lives in m_importDialog only while its
 * modal loop runs, so a failure message arriving inside that loop can close it.
 */
#include "ui/main/window/CMainDlg.h"

#include <cstdio>
#include <utility>

#include "engine/CBLLMain.h"
#include "engine/EngineMessages.h"
#include "engine/IDialogStack.h"
#include "engine/IEngineDialogs.h"
#include "engine/IFailedFilesBox.h"
#include "foundation/ITipBox.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "ui/kit/SComboBoxEx.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/IMcAdapterEx.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SMCListViewEx.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/bars/ISplashChannel.h"
#include "ui/main/dialogs/SDlgFileComSet.h"
#include "ui/main/files/SDlgLoadingFiles.h"
#include "ui/main/bars/SPartBottom.h"
#include "ui/main/bars/SPartCaption.h"

namespace SOUI {
namespace {

// Menu and tray commands.
constexpr UINT kCommandSettings = 14;
constexpr UINT kCommandHideMain = 41;
constexpr UINT kCommandToggleMain = 42;
constexpr UINT kCommandExit = 43;
// A number nobody answers; the window takes it without action.
constexpr UINT kIgnoredMessage = 41024;

std::wstring Translated(const std::wstring& text) {
    SApplication* app = SApplication::getSingletonPtr();
    // Without an application object the text comes back untranslated; otherwise it is looked up in
    // the "text" context.
    return app ? app->tr(text, L"text") : text;
}

}  // namespace

// The services are moved in, so the window holds its own copies of the std::function members.
CMainDlg::CMainDlg(CBLLMain& engine, CMainDlgServices services) : CUIMain(engine), m_services(std::move(services)) {}

IRoleList& CMainDlg::GetRoleList() {
    // While there is no role adapter, callers get the window's null role list, so a reference is
    // always returned.
    if (CListAnchorsAdapter* roles = GetRoleAdapter())
        return *roles;
    return m_roleList;
}

CMainDlg::~CMainDlg() {
    // The bars go before the window and its parts, which still point at them.
    if (m_captionPart)
        m_captionPart->SetHandler(nullptr);
    if (m_bottomPart)
        m_bottomPart->SetHandler(nullptr);
    m_captionBar.reset();
    m_bottomBar.reset();
    // Only a window that still has its handle is destroyed.
    if (GetHwnd())
        DestroyWindow();
}

bool CMainDlg::CreateAndInitialise() {
    if (!Create(nullptr, 0, 0, 0, 0))
        return false;
    ::SendMessageW(GetHwnd(), WM_INITDIALOG, 0, 0);
    CenterWindow(nullptr);
    // The start-up's messages that came while the window was being initialised (a box of the
    // engine's start runs a loop) go on now that the window has its place.
    m_placed = true;
    // std::exchange empties the held list before the posts; with m_placed now true the reposted
    // messages pass the gate in the order they were held.
    for (UINT held : std::exchange(m_heldStartMessages, {}))
        ::PostMessageW(GetHwnd(), held, 0, 0);
    return true;
}

void CMainDlg::OnHostCreated() {
    CUIMain::OnHostCreated();
    IKitBackend* backend = GetThreadBackend();
    // A missing backend is reported the same way as a refused registration.
    if (!backend || !backend->RegisterDropTarget(GetHwnd()))
        ShowSystemBox(L"Error:主窗口无法注册拖拽", L"提示");
}

void CMainDlg::ShowSystemBox(const std::wstring& text, const std::wstring& title) {
    // Without the system-box service the text goes to the kit log as "title: text".
    if (m_services.systemBox)
        m_services.systemBox(text, title);
    else
        KitLog(title + L": " + text);
}

HWND CMainDlg::BestOwner() const {
    // Without the dialog services the main window itself owns the boxes.
    return m_services.dialogs ? m_services.dialogs->GetDialogStack().BestOwner() : GetHwnd();
}

void CMainDlg::OnInitDialog() {
    m_captionPart = FindChildByName2<SCtrlPart>(L"part_caption");
    m_bottomPart = FindChildByName2<SCtrlPart>(L"part_bottom");
    if (!m_captionPart)
        KitLog(L"main window: no control \"part_caption\"");
    if (!m_bottomPart)
        KitLog(L"main window: no control \"part_bottom\"");
    // Only parts that were found are added as listeners.
    for (SCtrlPart* part : {m_captionPart, m_bottomPart})
        if (part)
            AddListener(part);
    if (m_captionPart) {
        m_captionBar = std::make_unique<SPartCaption>(this, m_captionPart, m_services.bars);
        // The caption bar's exit ends through the engine's exit, the same way a confirmed close
        // does.
        m_captionBar->SetExitHook([this] { Engine().Exit(); });
    }
    if (m_bottomPart)
        m_bottomBar = std::make_unique<SPartBottom>(this, m_bottomPart, m_services.bars);
    // The order is: both bars built, then each part loads its global layout, then each bar becomes
    // its part's handler.
    if (m_captionPart)
        m_captionPart->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_caption", false);
    if (m_bottomPart)
        m_bottomPart->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_bottom", false);
    if (m_captionPart)
        m_captionPart->SetHandler(m_captionBar.get());
    if (m_bottomPart)
        m_bottomPart->SetHandler(m_bottomBar.get());

    // The engine learns its window before Init, so what Init sends already has a window to reach.
    Engine().SetMainWnd(this);
    Engine().Init();
    // bars.splash is used without a check, so it must be set by the time the window initialises.
    m_services.bars.splash->SendProgress(70);

    // CUIMain's own boxes are owned by this window.
    SetOwnerHandle(GetHwnd());
    if (m_services.dialogs)
        SetTipBox(&m_services.dialogs->GetTipBox());
    SetAudioOutputCheck(m_services.audioOutput);
    FindControls();
    // Each of the three combo boxes found by FindControls gets a wrapper keyed by OutputFolderList
    // 0, 1 and 2; a box that was not found gives a wrapper over null, which GetOutputFolderList
    // reports as nullptr.
    for (int i = 0; i < 3; ++i)
        m_outputListViews[static_cast<OutputFolderList>(i)].Reset(m_outputLists[i]);
    BindPages();
    Engine().LoadSettingsToUi();
    // Set only after the settings are in the UI; WM_SIZE is ignored until then.
    m_initialised = true;
    // Without the caption bar no start-up sequence shows the window: it shows itself.
    if (!m_captionBar)
        ::PostMessageW(GetHwnd(), WM_SHOW_MAIN, 0, 0);
}

BOOL CMainDlg::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Until the window is initialised and centred it never shows: a failure box of the start-up
    // stays the one window on the screen, and the window comes up in its place afterwards.
    if (!m_placed && (msg == WM_START_TASKS || msg == WM_SHOW_MAIN)) {
        // The message is stored and reported as handled, so nothing shows the window before
        // CreateAndInitialise reposts it.
        m_heldStartMessages.push_back(msg);
        result = 0;
        return 1;
    }
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;  // on to the window base, which scales the window
    case WM_CLOSE:
        RequestClose();
        result = 0;
        return 1;
    case WM_COMMAND:
        // Only a zero high word (a menu command) reaches OnMenuCommand; control notifications
        // carry their code there and skip it.
        if ((wParam >> 16) == 0)
            OnMenuCommand(static_cast<UINT>(wParam & 0xFFFF));
        break;  // the bars see every command too
    case WM_SIZE:
        // The maximise and restore buttons are swapped only after initialisation.
        if (m_initialised)
            OnSizeKind(wParam);
        break;
    case WM_VOICE_ROW_PROGRESS:
    case WM_LONG_ROW_PROGRESS:
        // The adapters store the progress in the engine's lists and repaint the row.
        OnRowProgress(msg, static_cast<int>(static_cast<intptr_t>(wParam)), lParam);
        result = 0;
        return 1;
    case WM_QUIT:
        // The engine's exit ends the thread's loop.
        ::PostQuitMessage(static_cast<int>(wParam));
        result = 0;
        return 1;
    default:
        break;
    }
    // The window base answers first; the engine and then this window's own handlers see only what
    // it left.
    if (CUIMain::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return 1;
    LRESULT answer = 0;
    // The engine's answer becomes the result only when the engine handled the message.
    if (Engine().HandleEngineMessage(msg, wParam, lParam, &answer)) {
        result = answer;
        return 1;
    }
    if (OnWindowMessage(msg, wParam, lParam)) {
        result = 0;
        return 1;
    }
    return 0;
}

void CMainDlg::OnRowProgress(UINT msg, int row, LPARAM percent) {
    // Rows outside the adapter's count are dropped; the percent becomes a fraction, so 45 is
    // stored as 0.45.
    if (msg == WM_VOICE_ROW_PROGRESS) {
        if (row >= 0 && row < GetVoiceAdapter().getCount())
            GetVoiceAdapter().SetProgress(row, percent / 100.0, true);
    } else if (row >= 0 && row < GetLongAdapter().getCount()) {
        GetLongAdapter().SetProgress(row, percent / 100.0, true);
    }
}

BOOL CMainDlg::OnEvent(EventArgs* evt) {
    if (evt->GetID() == EVT_CMD) {
        const std::wstring& name = evt->nameFrom;
        // Caption buttons that map straight to a system command.
        const struct {
            const wchar_t* name;
            WPARAM command;
        } systemButtons[] = {{L"btn_min", SC_MINIMIZE}, {L"btn_max", SC_MAXIMIZE}, {L"btn_restore", SC_RESTORE}};
        if (name == L"btn_close") {
            evt->handled++;
            RequestClose();
            return 1;
        }
        for (const auto& button : systemButtons)
            if (name == button.name) {
                evt->handled++;
                ::SendMessageW(GetHwnd(), WM_SYSCOMMAND, button.command, 0);
                return 1;
            }
    }
    return CUIMain::OnEvent(evt);
}

void CMainDlg::RequestClose() {
    // Only an answer of 1 from ConfirmClose leads to the engine's exit; any other answer, or no
    // caption bar, leaves the window open.
    if (m_captionBar && m_captionBar->ConfirmClose(true) == 1)
        Engine().Exit();
}

void CMainDlg::OnMenuCommand(UINT id) {
    switch (id) {
    case kCommandSettings: {
        // The dialog gets this window as its parent and runs modally over the dialog stack's best
        // owner; the command returns only after it closes.
        SDlgFileComSet settings(GetHwnd(), Engine());
        settings.DoModal(CDlgStackMgr::Instance()->BestOwner());
        break;
    }
    case kCommandHideMain:
        // Hidden, not closed: the window stays alive for the tray to bring back.
        ShowWindow(SW_HIDE);
        break;
    case kCommandToggleMain:
        // A minimised window still counts as visible.
        if (IsWindowVisible())
            ShowWindow(SW_HIDE);
        else
            BringToFront();
        break;
    case kCommandExit:
        RequestClose();
        break;
    default:
        break;
    }
}

void CMainDlg::OnSizeKind(WPARAM kind) {
    // Minimising and other size kinds leave the caption buttons as they are.
    if (kind != SIZE_MAXIMIZED && kind != SIZE_RESTORED)
        return;
    SWindow* restore = FindChildByName(L"btn_restore");
    SWindow* maximise = FindChildByName(L"btn_max");
    if (!restore || !maximise)
        return;
    // After a maximise or restore exactly one of the two buttons is visible.
    restore->SetVisible(kind == SIZE_MAXIMIZED);
    maximise->SetVisible(kind == SIZE_RESTORED);
}

bool CMainDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_IMAGE_LOADED:
        // The window base has repainted the control if it is still a live image control here.
        return true;
    case WM_PROGRESS_CLOSED:
        // Closing the progress window stops the text-to-voice run.
        Engine().StopTextToVoice();
        return true;
    case WM_TEXT_LIMIT:
        OnTextLimit();
        return true;
    case WM_SHOW_ERROR_TEXT:
        // The text at wParam is copied into the message before the box opens, so it only has to
        // live until this handler reads it.
        if (m_services.dialogs)
            m_services.dialogs->GetTipBox().ShowTip(
                GetHwnd(), L"提示", L"错误信息：" + std::wstring(reinterpret_cast<const wchar_t*>(wParam)), L"", L"",
                L"确定", L"");
        return true;
    case WM_REFRESH_OUTDIR:
        UpdateOutputFolderCombos(Engine().GetOutputFolder());
        return true;
    case WM_IMPORT_FILES:
        // A null lParam means an empty feature.
        OnImportFiles(reinterpret_cast<const std::vector<std::wstring>*>(wParam),
                      lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
        return true;
    case WM_IMPORT_FAILED:
        // Both pointers are adopted here, so this handler frees the failures and the feature
        // string, and accepts either being null.
        OnImportFailed(std::unique_ptr<ImportFailures>(reinterpret_cast<ImportFailures*>(wParam)),
                       std::unique_ptr<std::wstring>(reinterpret_cast<std::wstring*>(lParam)));
        return true;
    case WM_SHOW_MAIN:
        ShowWindow(SW_SHOWNORMAL);
        // Returning false makes ProcessWindowMessage report the message unhandled, so default
        // processing still follows the show.
        return false;  // not marked handled
    case kIgnoredMessage:
        return true;
    case WM_CHOOSE_OUTDIR:
        // Choosing the folder is left to the task manager, with this window as the owner.
        Engine().GetTaskMgr().ChooseOutputFolder(GetHwnd());
        return true;
    default:
        return false;
    }
}

void CMainDlg::OnTextLimit() {
    // A second limit inside the running box's loop shows nothing more; the box goes only after
    // its run returned.
    if (m_textLimitOpen || !m_services.dialogs)
        return;
    // The flag spans the modal ShowTip, whose loop can dispatch another WM_TEXT_LIMIT to this
    // method.
    m_textLimitOpen = true;
    m_services.dialogs->GetTipBox().ShowTip(GetHwnd(), L"提示", L"文本超出限制，最多可输入5000个字！", L"", L"",
                                            L"确定", L"");
    m_textLimitOpen = false;
}

void CMainDlg::OnImportFiles(const std::vector<std::wstring>* paths, const std::wstring& feature) {
    // The list is the message's payload: the message layer frees it.
    if (IsImportRunning())
        return;
    // A null or empty list shows the translated error box instead of a dialog.
    if (!paths || paths->empty()) {
        if (m_services.dialogs)
            m_services.dialogs->GetTipBox().ShowTip(BestOwner(), Translated(L"错误"),
                                                    Translated(L"没有可识别的文件格式!"), L"", L"", Translated(L"确认"),
                                                    L"");
        return;
    }
    RunImportDialog(*paths, feature);
}

void CMainDlg::OnImportFailed(std::unique_ptr<ImportFailures> failures, std::unique_ptr<std::wstring> feature) {
    // A running import dialog is closed before the failure box opens.
    if (IsImportRunning())
        CloseImportDialog();
    if (failures && !failures->empty() && m_services.dialogs) {
        // Example: two paths under one reason and three under another give a count of 5, written
        // in place of "%d".
        size_t count = 0;
        for (const auto& [reason, paths] : *failures)
            count += paths.size();
        std::wstring message = Translated(L"%d 个文件导入失败，请检查失败原因");
        const size_t at = message.find(L"%d");
        // A translation without "%d" goes out without the count.
        if (at != std::wstring::npos)
            message.replace(at, 2, std::to_wstring(count));
        IFailedFilesBox::Content content;
        content.mode = IFailedFilesBox::kModeImport;
        content.message = message;
        content.reasons = *failures;
        content.title = L"提示";
        content.okOnlyCloses = true;
        m_services.dialogs->GetFailedFilesBox().Show(BestOwner(), content);
    }
    // A null feature counts as not long text and later falls back to "AUDIO".
    const bool longText = feature && *feature == L"LONG_TEXT";
    CBLLTaskMgr& tasks = Engine().GetTaskMgr();
    const int jobs = longText ? tasks.GetLongTextJobCount() : tasks.GetVoiceJobCount();
    // The list page is shown only when that feature has jobs.
    if (jobs > 0) {
        if (longText)
            SetLongPage(kLongPageList);
        else
            SetVoicePage(kVoicePageList);
    }
    // jobs - 1 selects the last row; with no jobs the row is -1.
    RefreshAndSelectRow(jobs - 1, longText ? L"LONG_TEXT" : (feature ? *feature : L"AUDIO"));
}

bool CMainDlg::IsImportRunning() const { return m_importDialog && m_importDialog->IsRunning(); }

void CMainDlg::RunImportDialog(const std::vector<std::wstring>& paths, const std::wstring& feature) {
    // The dialog object exists only while DoModal runs, which is what IsImportRunning and
    // CloseImportDialog rely on when messages arrive inside its loop.
    m_importDialog = std::make_unique<SDlgLoadingFiles>(paths, feature, GetHwnd(), Engine());
    m_importDialog->DoModal(BestOwner());
    m_importDialog.reset();
}

void CMainDlg::CloseImportDialog() {
    // WM_CLOSE is sent only to a dialog that has a window.
    if (m_importDialog && m_importDialog->GetHwnd())
        ::SendMessageW(m_importDialog->GetHwnd(), WM_CLOSE, 0, 0);
}

void CMainDlg::ShowTipText(const std::wstring& text) {
    if (m_services.dialogs)
        m_services.dialogs->GetTipBox().ShowTip(BestOwner(), L"提示", text, L"", L"", L"确认", L"");
}

// ---- IMainWindow ----

void CMainDlg::SetChildAttribute(const std::wstring& child, const std::wstring& attribute, const std::wstring& value) {
    // A missing child is ignored.
    if (SWindow* window = FindChildByName(child))
        window->SetAttribute(attribute, value, false);
}

std::wstring CMainDlg::GetChildText(const std::wstring& child) const {
    const SWindow* window = FindChildByName(child);
    return window ? window->GetWindowText() : L"";
}

int CMainDlg::GetTabPage(const std::wstring& child) const {
    // A child that is not a tab control reads as -1, the same as a missing one.
    const auto* tab = dynamic_cast<const STabCtrl*>(FindChildByName(child));
    return tab ? tab->GetCurSel() : -1;
}

bool CMainDlg::IsChildSelected(const std::wstring& child) const {
    const SWindow* window = FindChildByName(child);
    return window && window->IsChecked();
}

int CMainDlg::GetListSelectedRow(const std::wstring& child) const {
    const auto* list = dynamic_cast<const SMCListViewEx*>(FindChildByName(child));
    return list ? list->GetSel() : -1;
}

int CMainDlg::GetListRowCount(const std::wstring& child) const {
    const auto* list = dynamic_cast<const SMCListViewEx*>(FindChildByName(child));
    // A list without an adapter counts as zero rows.
    return list && list->GetAdapter() ? list->GetAdapter()->getCount() : 0;
}

IComboBox* CMainDlg::GetOutputFolderList(OutputFolderList which) {
    auto it = m_outputListViews.find(which);
    // No entry, or a wrapper over a missing box, gives nullptr.
    return it == m_outputListViews.end() || !it->second.Get() ? nullptr : &it->second;
}

intptr_t CMainDlg::GetShownOutputFolderData(OutputFolderList which) const {
    // The data is keyed by the combo box itself; which indexes the three-entry array directly, so
    // it must be 0, 1 or 2, and the const_cast only matches the map's non-const key type.
    const SComboBoxEx* list = m_outputLists[static_cast<int>(which)];
    const auto it = m_shownOutputData.find(const_cast<SComboBoxEx*>(list));
    // A box that was never given data reads 0.
    return it == m_shownOutputData.end() ? 0 : it->second;
}

void CMainDlg::SetShownOutputFolderData(OutputFolderList which, intptr_t data) {
    // Data for a missing box is dropped.
    if (SComboBoxEx* list = m_outputLists[static_cast<int>(which)])
        m_shownOutputData[list] = data;
}

}  // namespace SOUI
