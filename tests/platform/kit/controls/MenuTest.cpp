/*
 * Tests popup menus and nested sub-menus that are tracked against a scripted owner window. The
 * fixture loads menu XML resources and creates and shows the owner host. Track posts a script
 * message to the owner and then enters the menu's modal loop, so the script runs while the menu is
 * open and drives it by mouse and keys. The tests cover the item flags and style loaded from XML,
 * the command each interaction returns, editing items from code, the extended menu's alpha,
 * placement inside the work area, and opening, choosing and placing sub-menus.
 */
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
        // Menus are tracked against this window's handle, and every key press in the tests goes to
        // it.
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
        // The message is posted rather than sent, so the script only runs once TrackPopupMenu's
        // own loop pumps messages, with the menu already on screen.
        return menu.TrackPopupMenu(flags, 10, 10, m_owner->GetHwnd());
    }
    void ClickMenu(int y) {
        // Clicks go to the first-level tracking window at x 20, inside the item column; y is in
        // that window's own coordinates.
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
    // Converted with 100 as its argument, the 30 from the XML comes back unchanged.
    EXPECT_EQ(menu.GetStyle().itemHeight.ToPixels(100), 30);
    EXPECT_EQ(menu.GetStyle().font.size, 14);
    // A missing resource makes LoadMenu return false.
    EXPECT_FALSE(menu.LoadMenu(L"SMENUEX:missing"));
}

TEST_F(MenuTest, TrackReturnsTheChosenCommand) {
    SMenu menu;
    // The bare name loads too, without the SMENUEX: prefix.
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
             // y 45 lies in the greyed row, which spans 34 to 64, so the click chooses nothing and
             // the menu stays open.
             ClickMenu(45);
             EXPECT_NE(SMenu::GetTrackingWindow(), nullptr);
             m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
         },
         0},
        {"separator click does nothing, then Down Down Enter skips the grey item",
         [this] {
             // y 68 is inside the separator, which spans 64 to 73. With nothing selected, the
             // first Down lands on item 14, and the second passes over the greyed item and the
             // separator to item 4.
             ClickMenu(4 + 60 + 4);
             for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN})
                 m_backend.PressKey(m_owner->GetHwnd(), vk);
         },
         4},
        {"Up from nothing wraps to the last item",
         [this] {
             // With no item selected, Up goes to the last item, 4.
             m_backend.PressKey(m_owner->GetHwnd(), VK_UP);
             m_backend.PressKey(m_owner->GetHwnd(), VK_RETURN);
         },
         4},
        {"click outside", [this] { m_backend.Click(m_owner->GetHwnd(), 250, 150); }, 0},
    };
    // Each row is a separate track of the same menu. TakeEvents first empties the owner's log, so
    // the later emptiness check covers only this run.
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
    // Inserting by command 14 places item 9 before item 14, so item 9 becomes the first item.
    EXPECT_TRUE(menu.InsertMenu(14, MF_BYCOMMAND, 9, L"first"));
    EXPECT_EQ(menu.GetItem(0)->id, 9u);
    EXPECT_FALSE(menu.InsertMenu(777, MF_BYCOMMAND, 10, L"nowhere"));
    // EnableMenuItem returns the previous state: enabled on the first call, grayed on the second,
    // and -1 for an unknown command.
    EXPECT_EQ(menu.EnableMenuItem(9, MF_GRAYED), static_cast<int>(MF_ENABLED));
    EXPECT_EQ(menu.EnableMenuItem(9, MF_GRAYED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(menu.EnableMenuItem(777, MF_GRAYED), -1);
    // The previous check state of item 5 was unchecked, so 0 comes back.
    EXPECT_EQ(menu.CheckMenuItem(5, MF_CHECKED), 0);
    // Without TPM_RETURNCMD the owner gets WM_COMMAND and the answer is TRUE.
    EXPECT_EQ(Track(
                  menu, [&] { ClickMenu(4 + 30 + 15); }, TPM_LEFTALIGN),
              1u);
    // The greyed first item is never chosen. (The next loop delivers the posted command first.)
    EXPECT_EQ(Track(menu,
                    [&] {
                        // y 15 is now the greyed item 9 in the first row; the Esc then closes the
                        // menu with 0.
                        ClickMenu(15);
                        m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
                    }),
              0u);
    // With item 9 first, the click at y 49 in the first track hit item 14 in the second row, and
    // only that command reached the owner as WM_COMMAND.
    EXPECT_EQ(m_owner->commands, std::vector<WPARAM>{14});
}

TEST_F(MenuTest, ExtendedMenuTakesItsFrameAndAlpha) {
    // A menu with no items; alpha and the other style values come from the attributes alone.
    AddResource(L"SMENUEX", L"page", R"(<menu itemHeight="40" minWidth="128" alpha="220" colorText="#555555"/>)");
    SMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:page"));
    EXPECT_EQ(menu.GetStyle().alpha, 220);
    for (int id : {45, 46, 47})
        EXPECT_TRUE(menu.AppendMenu(MF_STRING, id, L"item", id - 45));
    // Rows start at 4 and are 40 high, so y 64 is in the second row, item 46.
    EXPECT_EQ(Track(menu, [&] { ClickMenu(4 + 40 + 20); }), 46u);
}

TEST_F(MenuTest, MenuStaysInsideTheWorkArea) {
    // The 400 x 300 work area, with the menu asked to open at (390, 290), forces the menu to be
    // moved back inside.
    m_backend.SetWorkArea(CRect(0, 0, 400, 300));
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu"));
    CRect placed;
    m_owner->script = [&] {
        // Reads the menu's rectangle while it is still open, then closes the menu.
        placed = m_backend.GetRect(SMenu::GetTrackingWindow());
        m_backend.PressKey(m_owner->GetHwnd(), VK_ESCAPE);
    };
    ::PostMessageW(m_owner->GetHwnd(), kRunScript, 0, 0);
    menu.TrackPopupMenu(TPM_RETURNCMD, 390, 290, m_owner->GetHwnd());
    EXPECT_LE(placed.right, 400);
    EXPECT_LE(placed.bottom, 300);
    // 4 of padding, three 30-pixel items, the 9-pixel separator and 4 more of padding give 107.
    EXPECT_EQ(placed.Height(), 4 + 30 * 3 + 9 + 4);
}

class SubMenuTest : public MenuTest {
protected:
    SubMenuTest() {
        // Rows at 4, 34 and 64; the middle one opens a sub-menu, whose last row opens another.
        AddResource(L"SMENUEX", L"nested", R"(<menu itemHeight="30" minWidth="100">
            <item id="1" text="一"/>
            <item text="更多">
              <item id="21" text="甲"/>
              <item id="22" text="乙" disable="1"/>
              <item text="更深"><item id="231" text="丙"/></item>
            </item>
            <item id="3" text="三"/>
          </menu>)");
    }
    void Keys(std::initializer_list<UINT> keys) {
        for (UINT vk : keys)
            m_backend.PressKey(m_owner->GetHwnd(), vk);
    }
    // Asks for tracking windows at depth 0, 1, 2 and so on until one is null; 0 means no menu is
    // open.
    static int OpenLevels() {
        int levels = 0;
        while (SMenu::GetTrackingWindow(levels))
            ++levels;
        return levels;
    }
};

TEST_F(SubMenuTest, SubMenusOpenAndChooseByPointerAndKeys) {
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"nested"));
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    ASSERT_TRUE(menu.GetItem(1)->HasSubMenu());
    // The sub-menu's third item holds its own sub-menu, whose first item is 231.
    EXPECT_EQ(menu.GetItem(1)->subItems[2].subItems[0].id, 231u);
    struct Row {
        const char* what;
        std::function<void()> act;
        UINT command;
    } rows[] = {
        {"hover opens, a click in the sub-menu chooses",
         [this] {
             // Hovering at y 45, the second row, opens its sub-menu; y 15 in level 1 is its first
             // item, 21.
             m_backend.MouseMove(SMenu::GetTrackingWindow(), 20, 45);
             ASSERT_EQ(OpenLevels(), 2);
             m_backend.Click(SMenu::GetTrackingWindow(1), 20, 15);
         },
         21},
        {"Right opens with its first item selected, Enter chooses",
         [this] {
             // Down twice reaches the second row from no selection, and Right opens its sub-menu
             // with 21 selected.
             Keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
         },
         21},
        {"Left closes the sub-menu only",
         [this] {
             Keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT});
             EXPECT_EQ(OpenLevels(), 1);
             // After Left, the main menu keeps its second row selected, so Down moves to item 3.
             Keys({VK_DOWN, VK_RETURN});
         },
         3},
        {"Esc closes the sub-menu, a second Esc the menu",
         [this] {
             // Enter on an item that holds a sub-menu opens it instead of choosing it.
             Keys({VK_DOWN, VK_DOWN, VK_RETURN});
             EXPECT_EQ(OpenLevels(), 2);
             Keys({VK_ESCAPE});
             EXPECT_EQ(OpenLevels(), 1);
             Keys({VK_ESCAPE});
         },
         0},
        {"two levels deep by keys, skipping the grey item",
         [this] {
             // Inside the sub-menu, Down from 21 passes over the greyed 22 to the third row, and
             // Right opens the third level.
             Keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT});
             EXPECT_EQ(OpenLevels(), 3);
             Keys({VK_RETURN});
         },
         231},
        {"two levels deep by the pointer",
         [this] {
             m_backend.MouseMove(SMenu::GetTrackingWindow(), 20, 45);
             // y 79 falls in the sub-menu's third row, which spans 64 to 94, and hovering it opens
             // the third level.
             m_backend.MouseMove(SMenu::GetTrackingWindow(1), 20, 79);
             ASSERT_EQ(OpenLevels(), 3);
             m_backend.Click(SMenu::GetTrackingWindow(2), 20, 15);
         },
         231},
        {"the grey item of a sub-menu is never chosen; another row closes the sub-menu",
         [this] {
             m_backend.MouseMove(SMenu::GetTrackingWindow(), 20, 45);
             // y 45 in level 1 is the greyed 22, so nothing is chosen and both levels stay open.
             m_backend.Click(SMenu::GetTrackingWindow(1), 20, 45);
             EXPECT_EQ(OpenLevels(), 2);
             m_backend.MouseMove(SMenu::GetTrackingWindow(), 20, 15);
             EXPECT_EQ(OpenLevels(), 1);
             Keys({VK_ESCAPE});
         },
         0},
        {"a click on the item that holds the sub-menu only opens it, one outside closes all",
         [this] {
             // The click opens the second row's sub-menu, and the later click in the owner's
             // client area closes both levels with 0.
             ClickMenu(45);
             EXPECT_EQ(OpenLevels(), 2);
             m_backend.Click(m_owner->GetHwnd(), 250, 150);
         },
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Track(menu, r.act), r.command);
        // After each track, no level is left open.
        EXPECT_EQ(OpenLevels(), 0);
    }
}

TEST_F(SubMenuTest, ASubMenuOpensBesideItsItemInsideTheWorkArea) {
    SMenu menu;
    ASSERT_TRUE(menu.LoadMenu(L"nested"));
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow);
        // With the menu at x 150 and at least 100 wide, a sub-menu of the same width fits to the
        // right in the 1000-wide area but not in the 300-wide one, so there it opens on the left.
        m_backend.SetWorkArea(CRect(0, 0, narrow ? 300 : 1000, 600));
        CRect outer, inner;
        m_owner->script = [&] {
            Keys({VK_DOWN, VK_DOWN, VK_RIGHT});
            outer = m_backend.GetRect(SMenu::GetTrackingWindow(0));
            inner = m_backend.GetRect(SMenu::GetTrackingWindow(1));
            Keys({VK_ESCAPE, VK_ESCAPE});
        };
        ::PostMessageW(m_owner->GetHwnd(), kRunScript, 0, 0);
        menu.TrackPopupMenu(TPM_RETURNCMD, 150, 10, m_owner->GetHwnd());
        EXPECT_EQ(inner.top, outer.top + 30);  // level with its item
        if (narrow)
            EXPECT_LE(inner.right, outer.left + 4);
        else
            EXPECT_GE(inner.left, outer.right - 4);
    }
}

TEST_F(SubMenuTest, CodeBuildsSubMenusAndReachesTheirItems) {
    SMenu sub;
    sub.AppendMenu(MF_STRING, 71, L"子一");
    sub.AppendMenu(MF_STRING, 72, L"子二");
    SMenu menu;
    menu.AppendMenu(MF_STRING, 5, L"五");
    // MF_POPUP takes the sub-menu's address as the id, and an id of 0 is refused.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&sub), L"子菜单"));
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, 0, L"nothing"));
    EXPECT_EQ(menu.EnableMenuItem(71, MF_GRAYED), static_cast<int>(MF_ENABLED));
    // Commands inside the sub-menu are reached through the parent: 70 goes in before 72, then 72
    // is deleted, leaving 71 and 70.
    EXPECT_TRUE(menu.InsertMenu(72, MF_BYCOMMAND, 70, L"子零"));
    EXPECT_TRUE(menu.DeleteMenu(72, MF_BYCOMMAND));
    ASSERT_EQ(menu.GetItem(1)->subItems.size(), 2u);
    EXPECT_EQ(menu.GetItem(1)->subItems[1].id, 70u);
    // The greyed 71 is skipped: Right selects 70.
    EXPECT_EQ(Track(menu, [this] { Keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}); }), 70u);
}

}  // namespace
}  // namespace SOUI
