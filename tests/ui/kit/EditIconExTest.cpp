// The program's edit with its right-click menu and its scaled icon, with the
// program's own resources, headless.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/controls/SMenuHost.h"
#include "ui/kit/SCtrlIConEx.h"
#include "ui/kit/SEditEx.h"

#include "tests/ui/kit/LoopScript.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"

namespace SOUI {
namespace {

// The fixture lays out one multi-line editex that fills the host except for a 10 px margin. m_host
// keeps that host alive across the helper calls.
class EditExTest : public ProgramFolderTest {
protected:
    EditExTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {
        AddResource(L"LAYOUT", L"edit_owner", R"(<SOUI size="360,200"><root colorBkgnd="#F5F7FA">
            <editex name="edit" pos="10,10,-10,-10" multiLines="1" wordWrap="1"/></root></SOUI>)");
    }
    // The host is released in the derived destructor, so it is gone before the base fixture's
    // members are torn down.
    ~EditExTest() override { m_host.reset(); }

    // Sets the scale before the host exists, then creates the host at 40,30, shows it and paints
    // it so the layout is done. It returns the edit found by name, which callers must still check
    // for null.
    SEditEx* MakeOwner(int scale = 100) {
        m_backend.SetScale(scale);
        m_host = std::make_unique<SHostWnd>(L"LAYOUT:edit_owner");
        EXPECT_NE(m_host->Create(nullptr, 40, 30), nullptr);
        m_host->ShowWindow(SW_SHOW);
        m_host->Paint();
        return m_host->FindChildByName2<SEditEx>(L"edit");
    }
    // Right-clicks the edit and, inside the menu's loop, runs `inMenu` with the menu's window.
    void RightClickWithMenu(std::function<void(SMenuHost*)> inMenu) {
        // The script looks up the menu through the window that SMenu is tracking. An assertion
        // failure here only ends the lambda, and Ran then reports whether the menu loop was
        // reached.
        CLoopScript script([&] {
            SMenuHost* menu = dynamic_cast<SMenuHost*>(SHostWnd::FromHwnd(SMenu::GetTrackingWindow()));
            ASSERT_NE(menu, nullptr);
            inMenu(menu);
        });
        // The point 100,60 lies inside the edit, which spans 10..350 by 10..190 in the 360 x 200
        // host.
        m_backend.RightClick(m_host->GetHwnd(), 100, 60);
        EXPECT_TRUE(script.Ran());
    }
    void ClickItem(SMenuHost* menu, int index) {
        const CRect item = menu->GetItemRect(index);
        // Clicks 10 px inside the item's left edge, halfway down the item.
        m_backend.Click(menu->GetHwnd(), item.left + 10, item.top + item.Height() / 2);
    }

    std::unique_ptr<SHostWnd> m_host;
};

// Each row sets text, selection, read-only state and clipboard, then checks which of the five
// items are greyed. For example, read-only text with a selection leaves only copy and select all
// enabled.
TEST_F(EditExTest, EachCommandIsGreyedWhenItCannotApply) {
    SEditEx* edit = MakeOwner();
    ASSERT_NE(edit, nullptr);
    // Greyed: cut, copy, paste, delete, select all.
    struct Row {
        const char* what;
        const wchar_t* text;
        int selStart, selEnd;
        bool readOnly;
        const wchar_t* clipboard;
        std::vector<bool> grey;
    } rows[] = {
        {"empty, clipboard empty", L"", 0, 0, false, L"", {true, true, true, true, true}},
        {"empty, text on the clipboard", L"", 0, 0, false, L"剪贴板", {true, true, false, true, true}},
        {"text without a selection", L"你好世界", 2, 2, false, L"", {true, true, true, true, false}},
        {"text with a selection", L"你好世界", 0, 2, false, L"x", {false, false, false, false, false}},
        {"read-only with a selection", L"你好世界", 0, 2, true, L"x", {true, false, true, true, false}},
        {"read-only without a selection", L"你好世界", 1, 1, true, L"", {true, true, true, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Read-only is cleared before the text and selection are set, and this row's flag is
        // applied afterwards, so the previous row's state does not reach the new text.
        edit->SetReadOnly(false);
        edit->SetWindowText(row.text);
        edit->SetSel(row.selStart, row.selEnd);
        edit->SetReadOnly(row.readOnly);
        m_backend.SetClipboardText(row.clipboard);
        SMenu menu;
        edit->BuildContextMenu(menu);
        // The menu holds exactly five items, with ids 1..5 in the order of the labels.
        ASSERT_EQ(menu.GetMenuItemCount(), 5);
        const wchar_t* const labels[] = {L"剪切", L"复制", L"粘贴", L"删除", L"全选"};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(menu.GetItem(i)->id, static_cast<UINT_PTR>(i + 1));
            EXPECT_EQ(menu.GetItem(i)->text, labels[i]);
            EXPECT_EQ(menu.GetItem(i)->grayed, row.grey[i]);
        }
    }
}

// The subscriber records each command but returns false, so the edit still carries the command
// out. In the delete row, selecting 0..2 of 你好世界 leaves 世界 and the clipboard keeps 留着. Pasting 啊
// at 4 puts the caret at 5.
TEST_F(EditExTest, TheChosenCommandIsCarriedOutAndDeleteLeavesTheClipboardAlone) {
    SEditEx* edit = MakeOwner();
    ASSERT_NE(edit, nullptr);
    std::vector<UINT> chosen;
    edit->SubscribeEvent(EVT_RE_MENU, [&](EventArgs* e) {
        chosen.push_back(static_cast<EventREMenu*>(e)->uCmd);
        return false;
    });
    struct Row {
        const char* what;
        int item;  // -1: dismissed with Esc
        int selStart, selEnd;
        const wchar_t* clipboardBefore;
        const wchar_t* text;
        const wchar_t* clipboard;
        int selStartAfter, selEndAfter;
    } rows[] = {
        {"delete", 3, 0, 2, L"留着", L"世界", L"留着", 0, 0},
        {"cut", 0, 0, 2, L"留着", L"世界", L"你好", 0, 0},
        {"copy", 1, 0, 2, L"留着", L"你好世界", L"你好", 0, 2},
        {"paste", 2, 4, 4, L"啊", L"你好世界啊", L"啊", 5, 5},
        {"select all", 4, 1, 1, L"留着", L"你好世界", L"留着", 0, 4},
        {"dismissed", -1, 0, 2, L"留着", L"你好世界", L"留着", 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        edit->SetWindowText(L"你好世界");
        edit->SetSel(row.selStart, row.selEnd);
        m_backend.SetClipboardText(row.clipboardBefore);
        chosen.clear();
        RightClickWithMenu([&](SMenuHost* menu) {
            if (row.item >= 0)
                ClickItem(menu, row.item);
            else
                m_backend.PressKey(menu->GetHwnd(), VK_ESCAPE);
        });
        // A menu closed with Esc still raises the event, with command 0 (item -1 + 1).
        EXPECT_EQ(chosen, std::vector<UINT>{static_cast<UINT>(row.item + 1)});
        EXPECT_EQ(edit->GetText(), row.text);
        std::wstring clipboard;
        m_backend.GetClipboardText(&clipboard);
        EXPECT_EQ(clipboard, row.clipboard);
        int start = -1, end = -1;
        edit->GetSel(&start, &end);
        EXPECT_EQ(start, row.selStartAfter);
        EXPECT_EQ(end, row.selEndAfter);
        // Whatever the row does, focus stays on the edit after the menu closes.
        EXPECT_TRUE(edit->IsFocused());
    }
}

// The context-menu subscriber sees the click point and can cancel the menu. A menu-event
// subscriber that returns true takes the command over.
TEST_F(EditExTest, ACancelledContextEventShowsNoMenuAndAHandledMenuEventTakesTheCommand) {
    SEditEx* edit = MakeOwner();
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(L"你好世界");
    edit->SetSel(0, 2);
    m_backend.SetClipboardText(L"留着");

    bool cancel = true;
    CPoint seen(-1, -1);
    edit->SubscribeEvent(EVT_CTXMENU, [&](EventArgs* e) {
        auto* ctx = static_cast<EventCtxMenu*>(e);
        seen = ctx->pt;
        ctx->cancel = cancel;
        return true;
    });
    bool menuShown = false;
    {
        // The script exists only while the pending messages are dispatched, so a menu opened by
        // the right click would be seen before the script is destroyed.
        CLoopScript script([&] { menuShown = SMenu::GetTrackingWindow() != nullptr; });
        m_backend.RightClick(m_host->GetHwnd(), 100, 60);
        DispatchPendingMessages();
    }
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(seen, CPoint(100, 60));

    // A subscriber that handles the menu event takes the command over: nothing is cut.
    cancel = false;
    std::vector<UINT> taken;
    edit->SubscribeEvent(EVT_RE_MENU, [&](EventArgs* e) {
        taken.push_back(static_cast<EventREMenu*>(e)->uCmd);
        return true;
    });
    // Item 0 is cut. The handled event must stop the edit from cutting, so the text and clipboard
    // stay as set above.
    RightClickWithMenu([&](SMenuHost* menu) { ClickItem(menu, 0); });
    EXPECT_EQ(taken, std::vector<UINT>{SEditEx::kCmdCut});
    EXPECT_EQ(edit->GetText(), L"你好世界");
    std::wstring clipboard;
    m_backend.GetClipboardText(&clipboard);
    EXPECT_EQ(clipboard, L"留着");
}

// With the caret at 3, no selection and text on the clipboard, cut, copy and delete are greyed and
// paste is hovered.
TEST_F(EditExTest, TheMenuWithGreyedItemsAt100And150Percent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        SEditEx* edit = MakeOwner(scale);
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(L"在这里输入要转换的文字");
        edit->SetSel(3, 3);
        m_backend.SetClipboardText(L"粘贴的文字");
        RightClickWithMenu([&](SMenuHost* menu) {
            const CRect item = menu->GetItemRect(2);
            m_backend.MouseMove(menu->GetHwnd(), item.left + 10, item.top + item.Height() / 2);
            const CRect host = m_backend.GetRect(m_host->GetHwnd());
            const CRect shown = m_backend.GetRect(menu->GetHwnd());
            // The area keeps the host's rectangle and reaches down to 10 px below the menu if the
            // menu extends past the host.
            const CRect area(host.left, host.top, host.right, std::max(host.bottom, shown.bottom + 10));
            BitmapPtr picture = ComposeWindowsIn(m_backend, area, {m_host->GetHwnd(), menu->GetHwnd()});
            CheckAgainstReference(*picture, "edit_menu_" + std::to_string(scale));
            // Esc ends the menu loop so that RightClickWithMenu can return before the next scale.
            m_backend.PressKey(menu->GetHwnd(), VK_ESCAPE);
        });
    }
    // The backend is put back to 100 percent so it is not left at 150.
    m_backend.SetScale(100);
}

class IconExTest : public ProgramFolderTest {
protected:
    IconExTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {
        // A 30 x 24 iconex (the @ values are sizes) whose src2 asks for ICON_LOGO at 24.
        AddResource(L"LAYOUT", L"icon_owner", R"(<SOUI size="200,100"><root colorBkgnd="#FFFFFF">
            <iconex name="logo" pos="10,10,@30,@24" src2="ICON_LOGO:24"/></root></SOUI>)");
    }
};

// The bitmap is reloaded at 24 × scale / 100 pixels: 150 gives 36 and 200 gives 48. Going back to
// 100 gives 24 again, while the declared size and source stay 24 and ICON_LOGO:24.
TEST_F(IconExTest, TheLogoFollowsTheScaleAtExactlyItsPixelSize) {
    SHostWnd host(L"LAYOUT:icon_owner");
    ASSERT_NE(host.Create(nullptr, 0, 0), nullptr);
    auto* logo = host.FindChildByName2<SCtrlIConEx>(L"logo");
    ASSERT_NE(logo, nullptr);
    struct Row {
        int scale, pixels;
    } rows[] = {{100, 24}, {150, 36}, {100, 24}, {200, 48}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        host.SSendMessage(UM_SETSCALE, static_cast<WPARAM>(row.scale));
        ASSERT_TRUE(logo->GetIcon());
        EXPECT_EQ(logo->GetIcon()->GetWidth(), row.pixels);
        EXPECT_EQ(logo->GetIcon()->GetHeight(), row.pixels);
        EXPECT_EQ(logo->GetBitmapRecord().bmWidth, row.pixels);
        EXPECT_EQ(logo->GetBitmapRecord().bmHeight, row.pixels);
        EXPECT_EQ(logo->GetIconSize(), 24);
        EXPECT_EQ(logo->GetSrc(), L"ICON_LOGO:24");
    }
    // A size of 0 fails and clears the icon, and an unknown name fails. A new size of 29 returns
    // S_FALSE, and the icon is then loaded at the last scale, 200, giving 29 × 2 = 58.
    EXPECT_EQ(logo->SetAttribute(L"src2", L"ICON_LOGO:0"), E_FAIL);
    EXPECT_FALSE(logo->GetIcon());
    EXPECT_EQ(logo->SetAttribute(L"src2", L"NO_SUCH_ICON:24"), E_FAIL);
    EXPECT_EQ(logo->SetAttribute(L"src2", L"ICON_LOGO:29"), S_FALSE);
    EXPECT_EQ(logo->GetIcon()->GetWidth(), 58);  // still at 200 percent
}

// FitIcon scales by the smaller of the two area/icon ratios, capped at 1. For 32 x 32 in 30 x 24,
// min(0.94, 0.75) gives 24 x 24. For 10 x 40 in 30 x 20, min(3, 0.5) gives 5 x 20. An icon of size
// 0 fills the area.
TEST_F(IconExTest, TheIconFitsByTheSmallerRatioAndNeverGrows) {
    struct Row {
        const char* what;
        CSize icon, area, drawn;
    } rows[] = {
        {"a 32 square in 30 x 24", CSize(32, 32), CSize(30, 24), CSize(24, 24)},
        {"a 32 square in 24 x 30", CSize(32, 32), CSize(24, 30), CSize(24, 24)},
        {"a 24 square in 40 x 40 keeps its size", CSize(24, 24), CSize(40, 40), CSize(24, 24)},
        {"a wide icon in a square", CSize(40, 20), CSize(20, 20), CSize(20, 10)},
        {"a tall icon in a wide area", CSize(10, 40), CSize(30, 20), CSize(5, 20)},
        {"no colour bitmap fills the area", CSize(0, 0), CSize(30, 24), CSize(30, 24)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SCtrlIConEx::FitIcon(row.icon.cx, row.icon.cy, row.area.cx, row.area.cy), row.drawn);
    }

    SHostWnd host(L"LAYOUT:icon_owner");
    ASSERT_NE(host.Create(nullptr, 0, 0), nullptr);
    auto* logo = host.FindChildByName2<SCtrlIConEx>(L"logo");
    ASSERT_NE(logo, nullptr);
    // Setting a bitmap directly clears the source.
    logo->SetIcon(CKitBitmap::Create(32, 32));
    EXPECT_TRUE(logo->GetSrc().empty());
    host.Paint();
    const CRect client = logo->GetClientRect();
    const CRect drawn = logo->GetIconDrawRect();
    EXPECT_EQ(drawn.Size(), CSize(24, 24));
    // The 24 x 24 icon is centred across the 30-wide client, (30 - 24) / 2 = 3, and fills its 24
    // height from the top.
    EXPECT_EQ(drawn.left - client.left, 3);
    EXPECT_EQ(drawn.top, client.top);
    // A caller's icon is not reloaded on a scale change.
    host.SSendMessage(UM_SETSCALE, 150);
    EXPECT_EQ(logo->GetIcon()->GetWidth(), 32);
}

}  // namespace
}  // namespace SOUI

#endif
