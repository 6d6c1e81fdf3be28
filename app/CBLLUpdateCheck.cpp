/*
 * Decides from the account service's server values whether a newer version exists, asks the user,
 * and on consent launches the updater with a command line describing this process. CheckUpdate is
 * the single entry: it reads the latest version, compares it with the local one, reads the force
 * flag and shows the question. It then builds the command line and calls StartUpdater. Tips about
 * missing data or being current appear only when the user asked, while errors after consent always
 * appear, on the caller's owner.
 */
#include "app/CBLLUpdateCheck.h"

#include <climits>
#include <cwchar>
#include <unistd.h>

#include "app/ProgramFolderFile.h"
#include "foundation/CChildProcess.h"
#include "foundation/CCmdLineParse.h"
#include "foundation/ITipBox.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "foundation/WindowActivation.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/main/bars/IAccountService.h"

namespace {

// The leading decimal number of the text, 0 when there is none (blanks and a
// sign allowed before it), clamped to the range of int.
int LeadingNumber(const std::wstring& text) {
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    // Example: "2abc" gives 2, "x" gives 0, and a value beyond int such as "9999999999" becomes
    // INT_MAX.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace

CBLLUpdateCheck::CBLLUpdateCheck(const IAccountService& account, ITipBox& tipBox, Product product, Options options)
    : m_account(account),
      m_tipBox(tipBox),
      m_product(std::move(product)),
      m_options(std::move(options)) {}

CBLLUpdateCheck::CBLLUpdateCheck(const IAccountService& account, ITipBox& tipBox, Product product)
    : CBLLUpdateCheck(account, tipBox, std::move(product), Options{}) {}

std::wstring CBLLUpdateCheck::BuildCommandLine(const std::wstring& appFile, int processId,
                                               const std::wstring& serverUrl, const std::wstring& versionInformation) {
    CCmdLineParse pairs;
    pairs.SetValue(L"/appfile", appFile);
    pairs.SetValue(L"/oversea", L"0");
    pairs.SetValue(L"/ppid", std::to_wstring(processId));
    pairs.SetValue(L"/urlbasemain", serverUrl);
    pairs.SetValue(L"/verinfo", versionInformation);
    std::wstring line;
    pairs.BuildCmdLine(line);
    return line;
}

bool CBLLUpdateCheck::CheckUpdate(HWND owner, const std::string& serverUrl, bool userInitiated) {
    const std::wstring latest = m_account.GetServerValue(IAccountService::kServerLatestVersion);
    if (latest.empty()) {
        // No server data is a failure, never "up to date".
        if (userInitiated)
            ShowTip(SOUI::CDlgStackMgr::Instance()->BestOwner(), L"获取服务器数据失败！");
        return false;
    }
    // Compared as text, character by character: "2.1.0" against a local "2.0.9" differs first at
    // '1' over '0', so an update is offered.
    if (latest.compare(m_product.localVersion) <= 0) {
        if (userInitiated)
            ShowTip(SOUI::CDlgStackMgr::Instance()->BestOwner(), L"当前已是最新版！");
        return false;
    }

    // Any positive leading number forces the update; then the cancel button has no text and every
    // answer goes on to the updater.
    const bool forced = LeadingNumber(m_account.GetServerValue(std::wstring(L"ForceUpdate"))) > 0;
    const HWND questionOwner = SOUI::CDlgStackMgr::Instance()->BestOwner();
    BringToFrontIfWindow(questionOwner);
    const int answer = m_tipBox.ShowTip(questionOwner, L"提示", L"检测到新版本，是否关闭软件并更新？", L"", L"",
                                        L"更新", forced ? L"" : L"取消");
    if (answer != ITipBox::kOk && !forced)
        return false;

    std::wstring appFile;
    if (!GetModulePath(appFile)) {
        ShowTip(owner, L"Error:无法获取本产品路径");
        return false;
    }
    const std::wstring line =
        BuildCommandLine(appFile, static_cast<int>(::getpid()), Utf82Unicode(serverUrl), m_product.versionInformation);
    const int started = StartUpdater(line);
    if (started == CChildProcess::kStarted)
        return true;
    ShowTip(owner, L"Error:无法启动更新器," + std::to_wstring(started));
    return false;
}

int CBLLUpdateCheck::StartUpdater(const std::wstring& commandLine) const {
    const std::wstring updater = m_options.updater.empty() ? ProgramFolderFile(kUpdaterName) : m_options.updater;
    // A missing path or a folder gives kProgramNotFound without starting anything, and CheckUpdate
    // shows that code in its error tip.
    if (updater.empty() || !PathIsExist(updater) || PathIsDir(updater))
        return CChildProcess::kProgramNotFound;
    CChildProcess process;
    const int started = process.ShellOpen(updater, {commandLine}, ChildShow::Normal);
    // The updater belongs to the desktop from here on: it waits for this program to end.
    process.CloseProcessHandle();
    return started;
}

void CBLLUpdateCheck::ShowTip(HWND owner, const std::wstring& line) const {
    // One button; the box's answer is not used.
    m_tipBox.ShowTip(owner, L"提示", line, L"", L"", L"确认", L"");
}
