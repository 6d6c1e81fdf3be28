// The start-up on the X display with a window manager: the splash hands over to the main
// window's first frame, and the box of a failed start comes up alone above everything, with
// the main window centred when it shows afterwards.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkWindowManagerFixture.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/main/gtk/MainWindowGtkFixture.h"
#include "ui/kit/SDlgTipChina.h"
#include "ui/main/bars/ISplashChannel.h"

namespace SOUI {
namespace {

class StartUpOnScreenTest : public WithWindowManager<MainWindowGtkTest> {
protected:
    std::unique_ptr<CBLLMain> MakeEngineExitingTo(std::vector<int>* exitCodes) {
        CBLLMain::Services services = m_desktop.MakeServices(m_engineDialogs, m_account.get());
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        services.exitProcess = [exitCodes](int code) { exitCodes->push_back(code); };
        return std::make_unique<CBLLMain>(services);
    }
    GdkWindow* GdkWindowOf(HWND hwnd) const {
        auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
        return widget ? gtk_widget_get_window(widget) : nullptr;
    }
    bool IsOnScreen(HWND hwnd) const {
        GdkWindow* window = GdkWindowOf(hwnd);
        return m_backend->IsNativeVisible(hwnd) || (window && gdk_window_is_viewable(window));
    }
    // Whether the window manager has placed the host's window and the host has heard where: until
    // the manager has put a new window into a frame of its own and moved the frame, the X server
    // reports the window where the frame began (0,0), and the host follows that report until the
    // manager's own comes.
    bool HeardWherePlaced(const SHostWnd& host) const {
        int x = 0, y = 0;
        return CTestWindowManager::IsPlaced(GdkWindowOf(host.GetHwnd()), &x, &y) &&
               host.GetNativeRect().TopLeft() == CPoint(x, y);
    }
    // Serves the loop until nothing is left to handle: no message, no GTK event, nothing the X
    // server still has to send.
    static void ServeUntilIdle() {
        bool busy = true;
        for (int rounds = 0; busy && rounds < 1000; ++rounds) {
            busy = false;
            while (g_main_context_iteration(nullptr, FALSE))
                busy = true;
            gdk_display_sync(gdk_display_get_default());
            busy = busy || g_main_context_pending(nullptr);
        }
    }
    // Whether the rectangle sits in the middle of the work area (a pixel of rounding aside).
    static bool Centred(const CRect& rect, const CRect& area) {
        return std::abs((rect.left - area.left) - (area.right - rect.right)) <= 1 &&
               std::abs((rect.top - area.top) - (area.bottom - rect.bottom)) <= 1;
    }
};

// What the splash is told, and how the main window stood when it was told to end.
class CSplashProbe : public ISplashChannel {
public:
    explicit CSplashProbe(std::function<bool()> mainOnScreen) : m_mainOnScreen(std::move(mainOnScreen)) {}
    void SendState(const std::string& text) override { lines.push_back(text); }
    void SendProgress(int percent) override { lines.push_back(std::to_string(percent)); }
    void Exit() override {
        lines.push_back("exit");
        mainShownAtExit = m_mainOnScreen();
    }

    std::vector<std::string> lines;
    bool mainShownAtExit = false;

private:
    std::function<bool()> m_mainOnScreen;
};

TEST_F(StartUpOnScreenTest, TheSplashEndsOnceTheMainWindowsFirstFrameIsOnTheScreen) {
    std::vector<int> exitCodes;
    std::unique_ptr<CBLLMain> engine = MakeEngineExitingTo(&exitCodes);
    HWND main = nullptr;
    CSplashProbe splash([&] {
        GdkWindow* window = GdkWindowOf(main);
        return main && m_backend->IsNativeVisible(main) && m_backend->GetDrawCount(main) > 0 && window &&
               gdk_window_is_viewable(window);
    });
    CMainDlgServices window;
    window.dialogs = &m_dialogs;
    window.bars.splash = &splash;
    auto dlg = std::make_unique<CMainDlg>(*engine, window);
    ASSERT_TRUE(dlg->CreateAndInitialise());
    main = dlg->GetHwnd();
    ASSERT_TRUE(PumpUntil([&] { return !splash.lines.empty() && splash.lines.back() == "exit"; }));
    EXPECT_TRUE(splash.mainShownAtExit) << "the splash ended before the main window was painted on the screen";
    // The progress follows the start-up's steps to the end.
    EXPECT_EQ(splash.lines, (std::vector<std::string>{"加载中...", "30", "60", "70", "100", "exit"}));
    EXPECT_TRUE(exitCodes.empty());
    dlg.reset();
}

// The engine's tip box, on the screen: while it is up it looks at how it and the main window
// stand, serving the loop a while as a person reading it would, then it is answered.
class COnScreenTipBox : public ITipBox {
public:
    std::function<void(SDlgTipChina&)> look;
    int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& iconSkin, const std::wstring& okText, const std::wstring& cancelText) override {
        Scripted<SDlgTipChina> tip(title, firstLine, secondLine, iconSkin, okText, cancelText);
        tip.script = [this](Scripted<SDlgTipChina>& t) {
            if (look)
                look(t);
            t.EndDialog(ITipBox::kOk);
        };
        shown.push_back(firstLine);
        return static_cast<int>(tip.DoModal(owner));
    }
    std::vector<std::wstring> shown;
};

class CDialogsWithOnScreenTip : public CFakeEngineDialogs {
public:
    ITipBox& GetTipBox() override { return onScreenTip; }
    COnScreenTipBox onScreenTip;
};

TEST_F(StartUpOnScreenTest, TheFailedStartsBoxIsAloneAboveEverythingAndTheMainWindowComesUpCentredAfter) {
    m_standIns.AppServer().SetErrno("1002");
    CDialogsWithOnScreenTip engineDialogs;
    m_engineDialogs = &engineDialogs;
    std::vector<int> exitCodes;
    std::unique_ptr<CBLLMain> engine = MakeEngineExitingTo(&exitCodes);

    bool boxDrawn = false, boxAbove = false, boxOnTop = false, boxCentred = false, mainShownUnderBox = true;
    CRect boxRect;
    engineDialogs.onScreenTip.look = [&](SDlgTipChina& box) {
        const HWND hwnd = box.GetHwnd();
        boxDrawn = PumpUntil([&] {
            GdkWindow* window = GdkWindowOf(hwnd);
            return m_backend->GetDrawCount(hwnd) > 0 && window && gdk_window_is_viewable(window) &&
                   CTestWindowManager::IsTopClient(window) && HeardWherePlaced(box);
        });
        // The window manager marks the box as kept above once it has placed it.
        PumpUntil([&] { return CTestWindowManager::HasNetWmState(GdkWindowOf(hwnd), "_NET_WM_STATE_ABOVE"); });
        // The start-up's own messages come meanwhile; none of them may put a window over the box.
        ServeUntilIdle();
        boxAbove = CTestWindowManager::HasNetWmState(GdkWindowOf(hwnd), "_NET_WM_STATE_ABOVE");
        boxOnTop = CTestWindowManager::IsTopClient(GdkWindowOf(hwnd));
        boxRect = box.GetNativeRect();
        boxCentred = Centred(boxRect, m_backend->GetWorkArea(hwnd));
        const HWND owner = box.GetOwner();
        mainShownUnderBox = owner && IsOnScreen(owner);
    };
    CMainDlgServices window;
    window.dialogs = &m_dialogs;
    auto dlg = std::make_unique<CMainDlg>(*engine, window);
    ASSERT_TRUE(dlg->CreateAndInitialise());
    ASSERT_EQ(engineDialogs.onScreenTip.shown, std::vector<std::wstring>{L"获取服务器数据失败！"});
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    EXPECT_TRUE(boxDrawn);
    EXPECT_FALSE(mainShownUnderBox) << "the main window came up while the box was shown";
    EXPECT_TRUE(boxAbove);
    EXPECT_TRUE(boxOnTop);
    EXPECT_TRUE(boxCentred) << boxRect.left << "," << boxRect.top << " " << boxRect.Width() << "x" << boxRect.Height();

    // Here the process would have ended; a main window that shows all the same is centred.
    const HWND main = dlg->GetHwnd();
    ASSERT_TRUE(PumpUntil(
        [&] { return dlg->IsWindowVisible() && m_backend->GetDrawCount(main) > 0 && HeardWherePlaced(*dlg); }));
    const CRect rect = dlg->GetNativeRect();
    EXPECT_TRUE(Centred(rect, m_backend->GetWorkArea(main)))
        << rect.left << "," << rect.top << " " << rect.Width() << "x" << rect.Height();
    dlg.reset();
}

}  // namespace
}  // namespace SOUI
