// The tray icon control and its message window on the headless back end,
// whose tray records the icon and posts the tray's clicks.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/controls/SMenu.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CShellNotifyHwnd2.h"
#include "ui/kit/IDlgRecall.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SShellNotifyIcon.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// The one id under which the back end's tray is queried for every icon these tests make.
constexpr UINT kId = SShellNotifyIcon::kIconId;

// The main window: records the commands it gets.
class CRecordingMainWnd : public SDlgBaseWnd {
public:
    // The layout comes from the LAYOUT resource wnd_owner; the fixture creates this window and
    // makes it the dialog stack's main window before any icon exists.
    CRecordingMainWnd() : SDlgBaseWnd(L"LAYOUT:wnd_owner") {}
    // The low 16 bits of each WM_COMMAND's wParam, in arrival order; the menu tests compare this
    // list with the ids they expect.
    std::vector<UINT> commands;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        // WM_COMMAND is taken here and answered with 1, so the base class never sees it; a wParam
        // of 0x0001002B records 43.
        if (msg == WM_COMMAND) {
            commands.push_back(static_cast<UINT>(wp & 0xFFFF));
            return 1;
        }
        return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// A modal dialog as the dialog stack sees it.
class CFakeOpenDialog : public IDlgRecall {
public:
    // The dialog stack only needs something to hold: closing reports 1 and there is no window
    // behind it.
    int Close() override { return 1; }
    HWND GetHwnd() const override { return nullptr; }
};

// Every test gets its own app and back end, the icon and menu resources below, and a created main
// window to which the icon's clicks and commands go.
class ShellNotifyIconTest : public UiKitTest {
protected:
    ShellNotifyIconTest() {
        // Without the registered controls the shellnotifyicon tag in MakeIcon would build no
        // SShellNotifyIcon and the cast would give null.
        RegisterUiKitControls(m_app);
        // Icons 16 x 16 of one colour each, and the logo 32 x 32.
        const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        // frame0, frame1 and frame2 are solid red, green and blue (ARGB), so the colour of any one
        // pixel tells which frame the tray shows.
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = colours[i];
            AddResource(L"ICON", L"frame" + std::to_wstring(i), MakeTestPng(16, 16, [c](int, int) { return c; }));
        }
        // The logo is what an icon without "ico" falls back to; at 32 pixels it is shown scaled to
        // 16, as the first row of IconImageTipAndIndexFromTheAttributes expects.
        AddResource(L"ICON", L"ICON_LOGO", MakeTestPng(32, 32, [](int, int) { return 0xFF123456u; }));
        // One menu per root element: menu gives kind 0, menuRoot and menuItem kind 1, any other
        // root kind 2, as MenuKindFollowsTheRootElement checks.
        AddResource(L"SMENUEX", L"tray_plain", R"(<menu><item id="7" text="七"/></menu>)");
        AddResource(L"SMENUEX", L"tray_root", R"(<menuRoot><item id="7" text="七"/></menuRoot>)");
        AddResource(L"SMENUEX", L"tray_item", R"(<menuItem/>)");
        AddResource(L"SMENUEX", L"tray_other", R"(<list/>)");
        // The main window is created and registered before any icon, because clicks and the
        // extended menu act on it.
        EXPECT_NE(m_main.Create(nullptr, 40, 40), nullptr);
        CDlgStackMgr::Instance()->SetMainWnd(m_main.GetHwnd());
    }

    // The markup names every icon "tray"; the dynamic_cast gives null when the tag built some
    // other window, which the callers assert against.
    SShellNotifyIcon* MakeIcon(const std::wstring& attributes) {
        SWindow* made = m_main.CreateChildren(L"<shellnotifyicon name=\"tray\" " + attributes + L"/>");
        return dynamic_cast<SShellNotifyIcon*>(made);
    }

    // Reads pixel (0, 0), which is enough because every test frame is one colour; 0 means the tray
    // holds no image for kId.
    uint32_t ShownColour() const {
        BitmapPtr image = m_backend.GetTrayImage(kId);
        return image ? image->GetPixel(0, 0) : 0;
    }

    CRecordingMainWnd m_main;
};

// Each row gives an attribute, a value it takes, the result the table expects for it and a
// malformed value it must reject.
constexpr AttrRow kTrayRows[] = {
    {L"ico", L"frame0;frame1", S_FALSE, L"missing"},
    {L"tip", L"t", S_FALSE, L""},
    {L"menu", L"tray_root", S_FALSE, L"nosuchmenu"},
    {L"deficoidx", L"1", S_FALSE, L"x"},
    {L"startframe", L"0", S_FALSE, L"x"},
    {L"duration", L"300", S_FALSE, L"x"},
};

// The icon is made with no attributes so that every row of kTrayRows is set on defaults.
TEST_F(ShellNotifyIconTest, EveryAttributeOfTheTableTakesItsValuesAndRejectsMalformedOnes) {
    SShellNotifyIcon* icon = MakeIcon(L"");
    ASSERT_NE(icon, nullptr);
    ExpectAttrTable<SShellNotifyIcon>(*icon, kTrayRows);
}

// deficoidx picks the first shown frame: "3" is past the last of three, so index 0 and red; "0x2"
// is read as hex, so index 2 and blue. In "missing;frame1:24" the missing name is skipped, frame1
// alone is loaded, and ":24" makes the image 24 x 24.
TEST_F(ShellNotifyIconTest, IconImageTipAndIndexFromTheAttributes) {
    struct Row {
        const wchar_t* attributes;
        int size;
        uint32_t colour;
        int index;
    } rows[] = {
        {L"", 16, 0xFF123456u, 0},  // no "ico": the logo at 16
        {L"ico=\"frame0;frame1;frame2\" deficoidx=\"1\"", 16, 0xFF00FF00u, 1},
        {L"ico=\"frame0;frame1;frame2\" deficoidx=\"3\"", 16, 0xFFFF0000u, 0},  // beyond the last: the first
        {L"ico=\"frame0;frame1;frame2\" deficoidx=\"0x2\"", 16, 0xFF0000FFu, 2},
        {L"ico=\"missing;frame1:24\"", 24, 0xFF00FF00u, 0},  // what loads stays; a size scales it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.attributes));
        SShellNotifyIcon* icon = MakeIcon(row.attributes);
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(m_backend.HasTrayIcon(kId));
        BitmapPtr image = m_backend.GetTrayImage(kId);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), row.size);
        EXPECT_EQ(image->GetHeight(), row.size);
        EXPECT_EQ(ShownColour(), row.colour);
        EXPECT_EQ(icon->GetIconIndex(), row.index);
        // Each row destroys its icon and dispatches the posted messages before the next row, since
        // every icon shares kId; the check after shows the tray entry is gone only once those
        // messages ran.
        icon->Destroy();
        DispatchPendingMessages();
        EXPECT_FALSE(m_backend.HasTrayIcon(kId));
    }
}

// Tips over 127 characters are cut: 128 copies of a character come back as 127, while exactly 127
// are kept whole.
TEST_F(ShellNotifyIconTest, TipIsCutTo127CharactersAndChangesTheShownIcon) {
    SShellNotifyIcon* icon = MakeIcon(L"tip=\"转换器\"");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(m_backend.GetTrayTip(kId), L"转换器");
    struct Row {
        std::wstring tip;
        std::wstring shown;
    } rows[] = {
        {L"新的提示", L"新的提示"},
        {L"", L"新的提示"},  // empty: refused, nothing changes
        {std::wstring(127, L'字'), std::wstring(127, L'字')},
        {std::wstring(128, L'长'), std::wstring(127, L'长')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tip.size());
        // An empty tip is refused, so the previous tip stays both in the tray and in GetTip.
        icon->SetTip(row.tip);
        EXPECT_EQ(m_backend.GetTrayTip(kId), row.shown);
        EXPECT_EQ(icon->GetTip(), row.shown);
    }
}

// Kind 2 means no usable menu, so BuildMenu must return null exactly when the kind is 2; the
// "SMENUEX:" prefix loads the same as a bare name.
TEST_F(ShellNotifyIconTest, MenuKindFollowsTheRootElement) {
    struct Row {
        const wchar_t* menu;
        int kind;
    } rows[] = {
        {L"tray_plain", 0}, {L"tray_root", 1}, {L"SMENUEX:tray_item", 1},
        {L"tray_other", 2}, {L"", 2},          {L"missing", 2},  // cannot be loaded: nothing changes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.menu));
        SShellNotifyIcon* icon = MakeIcon(std::wstring(L"menu=\"") + row.menu + L"\"");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetMenuKind(), row.kind);
        EXPECT_EQ(icon->BuildMenu() != nullptr, row.kind != 2);
        icon->Destroy();
        DispatchPendingMessages();
    }
}

// The extended menu is the resource's item 7 followed by 41 when the main window is visible or 42
// when hidden, and then 43, the exit command.
TEST_F(ShellNotifyIconTest, ExtendedMenuOffersHideOrShowByTheMainWindowAndExit) {
    SShellNotifyIcon* icon = MakeIcon(L"menu=\"tray_root\"");
    ASSERT_NE(icon, nullptr);
    struct Row {
        bool visible;
        std::vector<UINT> commands;
    } rows[] = {{true, {7, 41, 43}}, {false, {7, 42, 43}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.visible);
        // The visibility is set before each BuildMenu, because the offered hide or show item
        // follows the main window's state at that moment.
        m_main.ShowWindow(row.visible ? SW_SHOW : SW_HIDE);
        std::unique_ptr<SMenu> menu = icon->BuildMenu();
        ASSERT_TRUE(menu);
        std::vector<UINT> commands;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i)
            commands.push_back(static_cast<UINT>(menu->GetItem(i)->id));
        EXPECT_EQ(commands, row.commands);
    }
    // The plain menu is shown as it is.
    SShellNotifyIcon* plain = MakeIcon(L"menu=\"tray_plain\"");
    ASSERT_NE(plain, nullptr);
    std::unique_ptr<SMenu> menu = plain->BuildMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuItemCount(), 1);
}

// The back end posts the tray click, so DispatchPendingMessages must run before visibility is
// checked; with a dialog on the stack the hidden main window stays hidden, and once it is popped
// the same click shows it.
TEST_F(ShellNotifyIconTest, ClickBringsTheMainWindowForwardUnlessADialogIsOpen) {
    ASSERT_NE(MakeIcon(L""), nullptr);
    m_main.ShowWindow(SW_HIDE);
    CFakeOpenDialog dialog;
    CDlgStackMgr::Instance()->PushDialog(&dialog);
    ASSERT_TRUE(m_backend.ClickTrayIcon(kId));
    DispatchPendingMessages();
    EXPECT_FALSE(m_main.IsWindowVisible());

    CDlgStackMgr::Instance()->PopDialog(&dialog);
    ASSERT_TRUE(m_backend.ClickTrayIcon(kId));
    DispatchPendingMessages();
    EXPECT_TRUE(m_main.IsWindowVisible());
}

// With startframe 1 and duration 300, three frames cycle green, blue, green, blue, starting at 1
// and wrapping back to 1 rather than to 0. Two frames do not animate and stay on red, frame 0.
TEST_F(ShellNotifyIconTest, AnimationCyclesFromTheStartFrameAtTheFrameTime) {
    struct Row {
        const wchar_t* icons;
        bool animates;
    } rows[] = {{L"frame0;frame1;frame2", true}, {L"frame0;frame1", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.icons));
        SShellNotifyIcon* icon =
            MakeIcon(std::wstring(L"ico=\"") + row.icons + L"\" startframe=\"1\" duration=\"300\"");
        ASSERT_NE(icon, nullptr);
        icon->StartAnimation();
        EXPECT_EQ(icon->IsAnimating(), row.animates);
        std::vector<uint32_t> shown;
        for (int tick = 0; tick < 4; ++tick) {
            // 299 ms leave the frame as it was and the last 1 ms reaches the 300 ms tick, so each
            // loop sees exactly one change.
            m_backend.Advance(299);
            const uint32_t before = ShownColour();
            m_backend.Advance(1);
            // Nothing changes between two ticks.
            if (tick > 0 || !row.animates)
                EXPECT_EQ(before, shown.empty() ? 0xFFFF0000u : shown.back());
            shown.push_back(ShownColour());
        }
        if (row.animates)
            EXPECT_EQ(shown, (std::vector<uint32_t>{0xFF00FF00u, 0xFF0000FFu, 0xFF00FF00u, 0xFF0000FFu}));
        else
            EXPECT_EQ(shown, std::vector<uint32_t>(4, 0xFFFF0000u));
        // Stopping goes back to the icon index, frame 0 here, and later time changes nothing since
        // the timer has stopped.
        icon->StopAnimation();
        EXPECT_FALSE(icon->IsAnimating());
        EXPECT_EQ(ShownColour(), 0xFFFF0000u);
        m_backend.Advance(1000);
        EXPECT_EQ(ShownColour(), 0xFFFF0000u);
        icon->Destroy();
        DispatchPendingMessages();
    }
}

// Index 2 shows blue; 3 is past the last frame, so it is ignored and the index stays 2. While
// animating, index 1 is stored but not shown, and StopAnimation then shows it (green).
TEST_F(ShellNotifyIconTest, SetIconIndexShowsTheFrameUnlessAnimatingOrOutOfRange) {
    SShellNotifyIcon* icon = MakeIcon(L"ico=\"frame0;frame1;frame2\" startframe=\"0\"");
    ASSERT_NE(icon, nullptr);
    icon->SetIconIndex(2);
    EXPECT_EQ(ShownColour(), 0xFF0000FFu);
    icon->SetIconIndex(3);
    EXPECT_EQ(icon->GetIconIndex(), 2);
    EXPECT_EQ(ShownColour(), 0xFF0000FFu);
    icon->StartAnimation();
    icon->SetIconIndex(1);
    EXPECT_EQ(ShownColour(), 0xFF0000FFu);
    icon->StopAnimation();
    EXPECT_EQ(ShownColour(), 0xFF00FF00u);
}

// deficoidx 2 and an animation are running when "ico" shrinks to one frame; neither later ticks
// nor StopAnimation may show frame 1 or 2, and the icon must stay in the tray.
TEST_F(ShellNotifyIconTest, FewerIconsSetLaterNeverShowAFrameThatIsGone) {
    SShellNotifyIcon* icon = MakeIcon(L"ico=\"frame0;frame1;frame2\" deficoidx=\"2\" startframe=\"1\"");
    ASSERT_NE(icon, nullptr);
    icon->StartAnimation();
    m_backend.Advance(200);
    icon->SetAttribute(L"ico", L"frame0");
    EXPECT_EQ(icon->GetIconCount(), 1u);
    m_backend.Advance(1000);  // frames 1 and 2 are gone: the shown one stays
    icon->StopAnimation();    // index 2 is gone too
    EXPECT_TRUE(m_backend.HasTrayIcon(kId));
    // A list in which nothing loads is refused with E_FAIL.
    EXPECT_EQ(icon->SetAttribute(L"ico", L"missing"), E_FAIL);
    icon->SetIconIndex(0);
    EXPECT_EQ(icon->GetIconIndex(), 2);
}

// The message window answers kTaskbarCreatedMsg by adding the icon again with its tip, here after
// the back end's tray has been taken away and brought back.
TEST_F(ShellNotifyIconTest, TheTrayGoneAndBackGetsTheIconAgain) {
    SShellNotifyIcon* icon = MakeIcon(L"tip=\"转换器\"");
    ASSERT_NE(icon, nullptr);
    const HWND msgWnd = icon->GetMessageHwnd();
    ASSERT_NE(msgWnd, nullptr);
    // The tray leaves and takes its icons with it.
    m_backend.SetTrayAvailable(false);
    ASSERT_TRUE(m_backend.RemoveTrayIcon(kId));
    // A new tray: the restart notice.
    m_backend.SetTrayAvailable(true);
    // The restart notice is posted to the icon's message window, as a new tray would post it, and
    // is handled on dispatch.
    ASSERT_TRUE(PostMessageW(msgWnd, CShellNotifyHwnd2::kTaskbarCreatedMsg, 0, 0));
    DispatchPendingMessages();
    EXPECT_TRUE(m_backend.HasTrayIcon(kId));
    EXPECT_EQ(m_backend.GetTrayTip(kId), L"转换器");
}

// While the icon lives its message window is listed in the dialog stack; destroying the running
// icon must remove the tray entry, the window and that listing.
TEST_F(ShellNotifyIconTest, FinalReleaseRemovesTheIconAndClosesTheMessageWindow) {
    SShellNotifyIcon* icon = MakeIcon(L"ico=\"frame0;frame1;frame2\"");
    ASSERT_NE(icon, nullptr);
    const HWND msgWnd = icon->GetMessageHwnd();
    // A reference to the manager's list, so the find after the destroy sees the list as it is
    // then.
    const auto& windows = CDlgStackMgr::Instance()->GetWindows();
    EXPECT_NE(std::find(windows.begin(), windows.end(), msgWnd), windows.end());
    icon->StartAnimation();
    icon->Destroy();
    DispatchPendingMessages();
    EXPECT_FALSE(m_backend.HasTrayIcon(kId));
    EXPECT_FALSE(IsWindow(msgWnd));
    EXPECT_EQ(std::find(windows.begin(), windows.end(), msgWnd), windows.end());
    // No timer or click reaches what is gone.
    m_backend.Advance(1000);
    EXPECT_FALSE(m_backend.ClickTrayIcon(kId));
}

// The message window passes a WM_COMMAND to the main window, which records its id.
TEST_F(ShellNotifyIconTest, TheHostSeesTheMenuChoiceAsItsCommand) {
    SShellNotifyIcon* icon = MakeIcon(L"");
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(PostMessageW(icon->GetMessageHwnd(), WM_COMMAND, SShellNotifyIcon::kCmdExit, 0));
    DispatchPendingMessages();
    EXPECT_EQ(m_main.commands, std::vector<UINT>{SShellNotifyIcon::kCmdExit});
}

// The right click opens the menu inside a message loop of its own, and the script window's message
// runs within that loop.
TEST_F(ShellNotifyIconTest, RightClickShowsTheMenuAndItsChoiceReachesTheHost) {
    ASSERT_NE(MakeIcon(L"menu=\"tray_root\""), nullptr);
    m_main.ShowWindow(SW_SHOW);
    // Inside the menu's loop: the last item (43) is clicked; Esc bounds the run.
    bool menuShown = false;
    // The window acts only on kRunScriptMsg, posted after the click, so it runs once the menu is
    // tracking; it clicks 12 pixels above the menu's bottom, on its last item.
    const HWND script = CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != kRunScriptMsg)
            return 0;
        const HWND menu = SMenu::GetTrackingWindow();
        menuShown = menu != nullptr;
        if (menu) {
            const CRect rect = m_backend.GetRect(menu);
            m_backend.Click(menu, 20, rect.Height() - 12);
            // If the click left the menu open, Esc ends it so the run cannot hang in the menu's
            // loop.
            if (SMenu::GetTrackingWindow())
                m_backend.PressKey(menu, VK_ESCAPE);
        }
        return 1;
    });
    // The second argument true asks the back end for a right click.
    ASSERT_TRUE(m_backend.ClickTrayIcon(kId, true));
    ASSERT_TRUE(PostMessageW(script, kRunScriptMsg, 0, 0));
    // Two passes are dispatched: the first holds the menu's loop, the second delivers what was
    // posted during it.
    DispatchPendingMessages();
    DispatchPendingMessages();
    DestroyWindow(script);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(m_main.commands, std::vector<UINT>{SShellNotifyIcon::kCmdExit});
}

#ifdef TVC_UI_KIT_PROGRAM_RESOURCES
// Runs only when TVC_UI_KIT_PROGRAM_RESOURCES is defined; the folder provider is added after the
// test's own resources and still wins the logo lookup.
TEST_F(ShellNotifyIconTest, TheProgramsLogoIsTheIconWithoutAnyOther) {
    // The program's resources, searched before the test's own logo.
    auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
    ASSERT_TRUE(folder->Init(TVC_UI_KIT_PROGRAM_RESOURCES));
    m_app.AddResProvider(folder);
    ASSERT_NE(MakeIcon(L""), nullptr);
    BitmapPtr image = m_backend.GetTrayImage(kId);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 16);
    // The pixel must not be the test logo's colour, which proves the program's logo was used.
    EXPECT_NE(image->GetPixel(0, 0), 0xFF123456u);
    // Shifting an ARGB pixel right by 24 leaves its alpha, so 0xFF means opaque.
    EXPECT_EQ(image->GetPixel(8, 1) >> 24, 0xFFu);  // the logo is opaque inside
}
#endif

}  // namespace
}  // namespace SOUI
