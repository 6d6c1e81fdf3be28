#include <functional>

#include "platform/kit/controls/SMenu.h"
#include "platform/kit/controls/SMenuEx.h"
#include "platform/kit/controls/SMenuHost.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

class MenuTest : public ControlTest {
protected:
    MenuTest() {
        // Items of 30 pixels after 4 pixels of padding; the separator is 9 high.
        AddResource(L"SMENUEX", L"menu", R"(<menu itemHeight="30" font="size:14" colorTextSel="#dd2421" minWidth="100">
            <item id="14" text="通用设置"/>
            <item id="1" text="软件教程" disable="1"/>
            <sep/>
            <item id="4" text="检查更新" align="center"/>
          </menu>)");
        AddResource(L"LAYOUT", L"owner",
                    R"(<SOUI size="300,200"><root><button name="b" pos="0,0,-0,-0"/></root></SOUI>)");
        m_owner = std::make_unique<SScriptHost>(L"LAYOUT:owner");
        m_owner->Create(nullptr, 0, 0);
        m_owner->ShowWindow(SW_SHOW);
    }
    // Runs the script inside the menu's loop, then tracks the menu at (10, 10).
    // A closing Esc bounds the run when the script failed to end it.
    UINT Track(SMenu& menu, std::function<void()> script, UINT flags = TPM_RETURNCMD) {
        m_owner->script = [this, script] {
            script();
            m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
        };
        ::PostMessageW(m_owner->GetHwnd(), kRunScript, 0, 0);
        return menu.TrackPopupMenu(flags, 10, 10, m_owner->GetHwnd());
    }
    void ClickMenu(int y) {
        const HWND menu = SMenu::GetTrackingWindow();
        ASSERT_NE(menu, nullptr);
        m_backend.Click(menu, 20, y);
    }
    std::unique_ptr<SScriptHost> m_owner;
};

TEST_F(MenuTest, LoadsItemsAndStyleFromTheResource) {
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu"));
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetItem(0)->text, L"通用设置");
    EXPECT_TRUE(menu.GetItem(1)->grayed);
    EXPECT_TRUE(menu.GetItem(2)->separator);
    EXPECT_TRUE(menu.GetItem(3)->centred);
    EXPECT_EQ(menu.GetStyle().itemHeight.ToPixels(100), 30);
    EXPECT_EQ(menu.GetStyle().font.size, 14);
    EXPECT_FALSE(menu.LoadMenu(L"SMENUEX:missing"));
}

TEST_F(MenuTest, TrackReturnsTheChosenCommand) {
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"menu"));
    struct Row {
        const char* what;
        std::function<void()> act;
        UINT command;
    } rows[] = {
        {"click the first item", [this] { ClickMenu(15); }, 14},
        {"click the last item", [this] { ClickMenu(4 + 60 + 9 + 15); }, 4},
        {"greyed item, then Esc",
         [this] {
             ClickMenu(45);
             EXPECT_NE(SMenu::GetTrackingWindow(), nullptr);
             m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
         },
         0},
        {"separator click does nothing, then Down Down Enter skips the grey item",
         [this] {
             ClickMenu(4 + 60 + 4);
             for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN})
                 m_backend.PressKey(m_owner->GetHwnd(), vk);
         },
         4},
        {"Up from nothing wraps to the last item",
         [this] {
             m_backend.PressKey(m_owner->GetHwnd(), VK_UP);
             m_backend.PressKey(m_owner->GetHwnd(), VK_RETURN);
         },
         4},
        {"click outside", [this] { m_backend.Click(m_owner->GetHwnd(), 250, 150); }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_owner->TakeEvents();
        EXPECT_EQ(Track(menu, r.act), r.command);
        EXPECT_EQ(SMenu::GetTrackingWindow(), nullptr);
        // The click that closed the menu went nowhere else.
        EXPECT_TRUE(m_owner->TakeEvents().empty());
    }
}

TEST_F(MenuTest, CodeAddsGreysAndNotifiesTheOwner) {
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu"));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 5, L"全选"));
    EXPECT_TRUE(menu.InsertMenu(14, MF_BYCOMMAND, 9, L"first"));
    EXPECT_EQ(menu.GetItem(0)->id, 9u);
    EXPECT_FALSE(menu.InsertMenu(777, MF_BYCOMMAND, 10, L"nowhere"));
    EXPECT_EQ(menu.EnableMenuItem(9, MF_GRAYED), static_cast<int>(MF_ENABLED));
    EXPECT_EQ(menu.EnableMenuItem(9, MF_GRAYED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(menu.EnableMenuItem(777, MF_GRAYED), -1);
    EXPECT_EQ(menu.CheckMenuItem(5, MF_CHECKED), 0);
    // Without TPM_RETURNCMD the owner gets WM_COMMAND and the answer is TRUE.
    EXPECT_EQ(Track(
                  menu, [&] { ClickMenu(4 + 30 + 15); }, TPM_LEFTALIGN),
              1u);
    // The greyed first item is never chosen. (The next loop delivers the posted command first.)
    EXPECT_EQ(Track(menu,
                    [&] {
                        ClickMenu(15);
                        m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
                    }),
              0u);
    EXPECT_EQ(m_owner->commands, std::vector<WPARAM>{14});
}

TEST_F(MenuTest, ExtendedMenuTakesItsFrameAndAlpha) {
    AddResource(L"SMENUEX", L"page", R"(<menu itemHeight="40" minWidth="128" alpha="220" colorText="#555555"/>)");
    SMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:page"));
    EXPECT_EQ(menu.GetStyle().alpha, 220);
    for (int id : {45, 46, 47})
        EXPECT_TRUE(menu.AppendMenu(MF_STRING, id, L"item", id - 45));
    EXPECT_EQ(Track(menu, [&] { ClickMenu(4 + 40 + 20); }), 46u);
}

TEST_F(MenuTest, MenuStaysInsideTheWorkArea) {
    m_backend.SetWorkArea(CRect(0, 0, 400, 300));
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu"));
    CRect placed;
    m_owner->script = [&] {
        placed = m_backend.GetRect(SMenu::GetTrackingWindow());
        m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
    };
    ::PostMessageW(m_owner->GetHwnd(), kRunScript, 0, 0);
    menu.TrackPopupMenu(TPM_RETURNCMD, 390, 290, m_owner->GetHwnd());
    EXPECT_LE(placed.right, 400);
    EXPECT_LE(placed.bottom, 300);
    EXPECT_EQ(placed.Height(), 4 + 30 * 3 + 9 + 4);
}

}  // namespace
}  // namespace SOUI
