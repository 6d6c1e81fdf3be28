/*
 * Exercises SComboBox in its list-only and editable forms. Code meant to run while the drop-down
 * is open is queued with RunInNextLoop before the click or DropDown call that opens it, and
 * results are checked after the list has closed. ComboLog and EditNotifyLog subscribe to selection
 * and edit-notify events, so a test can tell what went to subscribers from what reached the host
 * through TakeEvents.
 */
#include "platform/kit/controls/SComboBox.h"
#include "platform/kit/controls/SDropDownWnd.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SListBox.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Four rows of 20 pixels in a drop-down 70 high, the first row selected; other lies away from the
// box for the click-outside row.
const char kLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <combobox name="cbx" pos="10,10,150,36" curSel="0" dropHeight="70">
      <liststyle itemHeight="20"/>
      <items><item text="桌面" data="1"/><item text="文档" data="2"/><item text="下载" data="3"/>
        <item text="音乐" data="4"/></items>
    </combobox>
    <button name="other" pos="200,150,280,180"/>
  </root></SOUI>)";

// Records each selection change as old>new, e.g. 0>2 for a move from the first row to the third.
struct ComboLog {
    std::vector<std::wstring> seen;
    bool OnSel(EventArgs* e) {
        auto* c = static_cast<EventCBSelChange*>(e);
        seen.push_back(std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        return true;
    }
};

TEST_F(ControlTest, ComboBoxChoosesFromItsDropDown) {
    SEventLogHost& host = MakeHost(kLayout);
    SComboBox* cbx = Find<SComboBox>(L"cbx");
    ASSERT_EQ(cbx->GetCount(), 4);
    EXPECT_EQ(cbx->GetLBText(cbx->GetCurSel()), L"桌面");
    ComboLog log;
    cbx->SubscribeEvent(EVT_CB_SELCHANGE, Subscriber(&ComboLog::OnSel, &log));
    // Rows of 20 pixels in a drop-down 70 high (one pixel of border).
    struct Row {
        const char* what;
        std::function<void()> inside;
        int sel;
        std::vector<std::wstring> events;
    } rows[] = {
        {"click the third row",
         [&] { m_backend.Click(SDropDownWnd::GetCurrent()->GetHwnd(), 20, 1 + 2 * 20 + 5); },
         2,
         {L"0>2"}},
        {"Esc keeps the selection", [] {}, 2, {}},
        {"Down, Enter",
         [&] {
             // Down moves the open list's selection to the last row, and Enter commits it as the
             // single change 2>3.
             m_backend.PressKey(Hwnd(), VK_DOWN);
             EXPECT_EQ(cbx->GetListBox()->GetCurSel(), 3);
             m_backend.PressKey(Hwnd(), VK_RETURN);
         },
         3,
         {L"2>3"}},
        {"click outside closes, the click goes nowhere", [&] { m_backend.Click(Hwnd(), 210, 160); }, 3, {}},
        {"a row of the list scrolled to the selection",
         [&] { m_backend.Click(SDropDownWnd::GetCurrent()->GetHwnd(), 20, 1 + 3 * 20 - 25); },
         2,
         {L"3>2"}},
    };
    // Each pass queues inside, then opens the list by clicking the box at 50,20. A click at y 1 +
    // 2 * 20 + 5 = 46 skips the one-pixel border and lands in the third row. Rows share one box,
    // so each starts from the previous row's selection.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.seen.clear();
        host.TakeEvents();
        RunInNextLoop([&] {
            ASSERT_NE(SDropDownWnd::GetCurrent(), nullptr);
            EXPECT_TRUE(cbx->IsDropped());
            r.inside();
        });
        m_backend.Click(Hwnd(), 50, 20);
        EXPECT_FALSE(cbx->IsDropped());
        // The list box exists only while dropped down.
        EXPECT_EQ(cbx->GetListBox(), nullptr);
        EXPECT_EQ(cbx->GetCurSel(), r.sel);
        EXPECT_EQ(log.seen, r.events);
        // Only the opening reaches the host: the choice went to the subscriber, a click outside nowhere.
        EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{L"cbx:13001"});
    }
}

// The drop-down takes the box's width, 110..250 for a box at x 10..150 in a host at 100, and
// starts 2 pixels below it: 100 + 36 + 2 = 138, and 138 + 70 = 208. Moved to y 660, the box's
// bottom at 696 leaves no 70 pixels above the work area's 700 edge, so the list goes above, 2
// pixels over the box top at 670.
TEST_F(ControlTest, ComboBoxDropDownSitsUnderTheBoxOrAboveIt) {
    m_backend.SetWorkArea(CRect(0, 0, 1000, 700));
    SEventLogHost& host = MakeHost(kLayout);
    host.MoveWindow(CRect(100, 100, 400, 300));
    SComboBox* cbx = Find<SComboBox>(L"cbx");
    CRect below, above;
    RunInNextLoop([&] { below = m_backend.GetRect(SDropDownWnd::GetCurrent()->GetHwnd()); });
    cbx->DropDown();
    EXPECT_EQ(below, CRect(110, 138, 250, 208));
    host.MoveWindow(CRect(100, 660, 400, 860));
    RunInNextLoop([&] { above = m_backend.GetRect(SDropDownWnd::GetCurrent()->GetHwnd()); });
    cbx->DropDown();
    EXPECT_EQ(above.bottom, 660 + 10 - 2);
}

TEST_F(ControlTest, ComboBoxKeysAndEntriesFromCode) {
    MakeHost(kLayout);
    SComboBox* cbx = Find<SComboBox>(L"cbx");
    ComboLog log;
    cbx->SubscribeEvent(EVT_CB_SELCHANGE, Subscriber(&ComboLog::OnSel, &log));
    cbx->SetFocus();
    // Down then Up give two changes; the second Up, already on row 0, fires nothing.
    m_backend.PressKey(Hwnd(), VK_DOWN);
    m_backend.PressKey(Hwnd(), VK_UP);
    m_backend.PressKey(Hwnd(), VK_UP);
    EXPECT_EQ(log.seen, (std::vector<std::wstring>{L"0>1", L"1>0"}));
    // Inserting before the selected row shifts the selection from 0 to 1 and the third original
    // row to index 3.
    EXPECT_EQ(cbx->InsertItem(0, L"first", -1, 9), 0);
    EXPECT_EQ(cbx->GetCurSel(), 1);
    EXPECT_EQ(cbx->FindString(L"下载"), 3);
    EXPECT_EQ(cbx->GetItemData(0), 9);
    // Deleting the selected row leaves no selection, and the text at -1 is empty.
    EXPECT_TRUE(cbx->DeleteString(1));
    EXPECT_EQ(cbx->GetCurSel(), -1);
    EXPECT_EQ(cbx->GetLBText(-1), L"");
    EXPECT_FALSE(cbx->SetCurSel(10));
    cbx->ResetContent();
    EXPECT_EQ(cbx->GetCount(), 0);
    EXPECT_EQ(cbx->SetAttribute(L"dropHeight", L"x"), E_FAIL);
}

const char kEditableLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <combobox name="ecb" pos="10,10,150,36" curSel="1" dropDown="0" dropHeight="70">
      <liststyle itemHeight="20"/>
      <items><item text="桌面"/><item text="文档"/><item text="下载"/><item text="音乐"/></items>
    </combobox>
    <combobox name="lcb" pos="10,50,150,76" curSel="0"><items><item text="只选"/></items></combobox>
  </root></SOUI>)";

// Counts EN_CHANGE notifications from the edit part.
struct EditNotifyLog {
    int changes = 0;
    bool On(EventArgs* e) {
        changes += static_cast<EventRENotify*>(e)->iNotify == EN_CHANGE ? 1 : 0;
        return false;  // the host sees it too
    }
};

TEST_F(ControlTest, EditableComboBoxTakesTypingAndStillChoosesRows) {
    SEventLogHost& host = MakeHost(kEditableLayout);
    auto* ecb = Find<SComboBox>(L"ecb");
    SEdit* edit = ecb->GetEditPart();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetID(), -100);
    EXPECT_EQ(ecb->GetText(), L"文档");
    EditNotifyLog notes;
    ecb->SubscribeEvent(EVT_RE_NOTIFY, Subscriber(&EditNotifyLog::On, &notes));
    ComboLog sel;
    ecb->SubscribeEvent(EVT_CB_SELCHANGE, Subscriber(&ComboLog::OnSel, &sel));
    host.TakeEvents();

    // A click on the text types there; the changes come from the box.
    m_backend.Click(Hwnd(), 40, 23);
    ASSERT_TRUE(edit->IsFocused());
    m_backend.PressKey(Hwnd(), 0x23 /* VK_END */);
    // End then typing appends to the selected row's text. That counts one change, leaves the
    // selection at 1, and lets one ecb event reach the host, since On returns false.
    m_backend.TypeText(Hwnd(), L"夹");
    EXPECT_EQ(ecb->GetText(), L"文档夹");
    EXPECT_EQ(ecb->GetCurSel(), 1);
    EXPECT_EQ(notes.changes, 1);
    EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{L"ecb:16000"});

    // The arrow drops the list down; a row puts its text in the edit part, with no change event.
    RunInNextLoop([&] { m_backend.Click(SDropDownWnd::GetCurrent()->GetHwnd(), 20, 1 + 2 * 20 + 5); });
    // 140,23 is at the box's right end and opens the list; the queued click at y 46 picks the
    // third row, which replaces the edit text with no change notification.
    m_backend.Click(Hwnd(), 140, 23);
    EXPECT_EQ(ecb->GetCurSel(), 2);
    EXPECT_EQ(ecb->GetText(), L"下载");
    EXPECT_EQ(notes.changes, 1);
    EXPECT_EQ(sel.seen, std::vector<std::wstring>{L"1>2"});

    // Keys the edit part does not take go to the box: Down steps the selection, F4 drops down.
    edit->SetFocus();
    m_backend.PressKey(Hwnd(), VK_DOWN);
    EXPECT_EQ(ecb->GetText(), L"音乐");
    bool dropped = false;
    // F4 opens the list, so whether it dropped is read by a lambda run while it is open.
    RunInNextLoop([&] { dropped = ecb->IsDropped(); });
    m_backend.PressKey(Hwnd(), 0x73 /* VK_F4 */);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(ecb->GetCurSel(), 3);

    // Code sets the text (a change), or a row (no change).
    ecb->SetWindowText(L"自定义");
    EXPECT_EQ(ecb->GetText(), L"自定义");
    EXPECT_EQ(notes.changes, 2);
    // Choosing a row from code replaces the edit text without counting a change.
    ecb->SetCurSel(0);
    EXPECT_EQ(ecb->GetText(), L"桌面");
    EXPECT_EQ(notes.changes, 2);

    // A list-only box has no edit part: its text is the selected row's.
    auto* lcb = Find<SComboBox>(L"lcb");
    EXPECT_EQ(lcb->GetEditPart(), nullptr);
    // With no edit part the box keeps showing the selected row's text, whatever text is set.
    lcb->SetWindowText(L"x");
    EXPECT_EQ(lcb->GetText(), L"只选");
}

}  // namespace
}  // namespace SOUI
