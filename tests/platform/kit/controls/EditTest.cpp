/*
 * Tests SEdit as a plain text box: typing and input-method text, keyboard selection and editing,
 * clipboard, undo, the length limit, the Win32-style messages it answers, where Enter and the
 * right button go, caret placement by click, and scrolling to the caret. kLayout gives a
 * 20-character single-line box, a multi-line box and a button with an Enter accelerator, so an
 * Enter the box passes on reaches the button. ChangeLog counts EN_CHANGE notifications, so the
 * tests can check that changes are reported, and not reported once the event mask is off.
 */
#include "platform/kit/controls/SEdit.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

const char kLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <edit name="ed" pos="0,0,200,30" maxLength="20"/>
    <edit name="ml" pos="0,40,200,140" multiLines="1"/>
    <button name="btn_ok" pos="210,0,290,30" accel="enter"/>
  </root></SOUI>)";

// Only EN_CHANGE among the EVT_RE_NOTIFY notifications is counted; every notification is reported
// as handled.
struct ChangeLog {
    int changes = 0;
    bool On(EventArgs* e) {
        if (static_cast<EventRENotify*>(e)->iNotify == EN_CHANGE)
            ++changes;
        return true;
    }
};

// Rows run in order, each on the text and selection the row before left. For example, shift+left
// from caret 7 selects 6..7 (好), and the typed 们 replaces it. 0x24 and 0x23 are the Win32 Home and
// End key codes. The paste repeats the "ello你" copied earlier, so the caret ends at 10. The cut
// refills the clipboard with the same text checked at the end. The 20-character limit keeps the
// first 20 of 26 letters, and tab and \x01 are dropped.
TEST_F(ControlTest, EditTakesTypingKeysAndClipboard) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    ChangeLog log;
    ed->SubscribeEvent(EVT_RE_NOTIFY, Subscriber(&ChangeLog::On, &log));
    m_backend.Click(Hwnd(), 100, 15);
    ASSERT_TRUE(ed->IsFocused());
    enum class Act { Type, Key };
    struct Row {
        const char* what;
        Act act;
        const wchar_t* text;
        UINT vk, mods;
        const wchar_t* expected;
        int selStart, selEnd;
    } rows[] = {
        {"typing", Act::Type, L"hello", 0, 0, L"hello", 5, 5},
        {"input-method commit of Chinese", Act::Type, L"你好", 0, 0, L"hello你好", 7, 7},
        {"shift+left selects", Act::Key, nullptr, VK_LEFT, kModShift, L"hello你好", 6, 7},
        {"typing replaces the selection", Act::Type, L"们", 0, 0, L"hello你们", 7, 7},
        {"backspace", Act::Key, nullptr, VK_BACK, 0, L"hello你", 6, 6},
        {"home", Act::Key, nullptr, 0x24, 0, L"hello你", 0, 0},
        {"delete", Act::Key, nullptr, VK_DELETE, 0, L"ello你", 0, 0},
        {"shift+end", Act::Key, nullptr, 0x23, kModShift, L"ello你", 0, 5},
        {"copy", Act::Key, nullptr, 'C', kModCtrl, L"ello你", 0, 5},
        {"end", Act::Key, nullptr, 0x23, 0, L"ello你", 5, 5},
        {"paste", Act::Key, nullptr, 'V', kModCtrl, L"ello你ello你", 10, 10},
        {"undo", Act::Key, nullptr, 'Z', kModCtrl, L"ello你", 5, 5},
        {"select all, cut", Act::Key, nullptr, 'A', kModCtrl, L"ello你", 0, 5},
        {"cut", Act::Key, nullptr, 'X', kModCtrl, L"", 0, 0},
        {"the text limit cuts typing", Act::Type, L"abcdefghijklmnopqrstuvwxyz", 0, 0, L"abcdefghijklmnopqrst", 20, 20},
        {"control characters are not text", Act::Type, L"\t\x01", 0, 0, L"abcdefghijklmnopqrst", 20, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.act == Act::Type)
            m_backend.TypeText(Hwnd(), r.text);
        else
            m_backend.PressKey(Hwnd(), r.vk, r.mods);
        EXPECT_EQ(ed->GetText(), r.expected);
        int start = -1, end = -1;
        ed->GetSel(&start, &end);
        EXPECT_EQ(start, r.selStart);
        EXPECT_EQ(end, r.selEnd);
    }
    EXPECT_GT(log.changes, 10);
    std::wstring clip;
    m_backend.GetClipboardText(&clip);
    EXPECT_EQ(clip, L"ello你");
}

// SetWindowText turns \r\n into \n, so the length is 7. EM_GETSEL fills both outputs and also
// returns the pair packed as MakeWParam(start, end).
TEST_F(ControlTest, EditAnswersTheMessagesThePagesSend) {
    MakeHost(kLayout);
    SEdit* ml = Find<SEdit>(L"ml");
    ml->SetWindowText(L"第一行\r\n第二行");
    EXPECT_EQ(ml->GetText(), L"第一行\n第二行");
    EXPECT_EQ(ml->SSendMessage(WM_GETTEXTLENGTH), 7);
    ml->SSendMessage(EM_SETSEL, 1, 3);
    DWORD start = 99, end = 99;
    const LRESULT packed =
        ml->SSendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(packed, static_cast<LRESULT>(MakeWParam(1, 3)));
    // Pasted rich text arrives as plain text.
    ml->SSendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"<b>x</b>\r\n"));
    EXPECT_EQ(ml->GetText(), L"第<b>x</b>\n\n第二行");
    EXPECT_FALSE(ml->CanUndo());
    // EM_CANPASTE is 0 with an empty clipboard and 1 once it holds text. EM_SETEVENTMASK returns
    // the old mask, ENM_CHANGE by default.
    m_backend.SetClipboardText(L"");
    EXPECT_EQ(ml->SSendMessage(EM_CANPASTE), 0);
    m_backend.SetClipboardText(L"粘贴");
    EXPECT_EQ(ml->SSendMessage(EM_CANPASTE), 1);
    ml->SSendMessage(EM_SETSEL, 0, -1);
    ml->SSendMessage(WM_PASTE);
    EXPECT_EQ(ml->GetText(), L"粘贴");
    EXPECT_EQ(ml->SSendMessage(EM_SETEVENTMASK, 0, 0), static_cast<LRESULT>(ENM_CHANGE));
    ChangeLog log;
    ml->SubscribeEvent(EVT_RE_NOTIFY, Subscriber(&ChangeLog::On, &log));
    ml->SSendMessage(WM_CLEAR);
    EXPECT_EQ(log.changes, 0);  // the mask is off
    // Read-only: nothing edits, copying still works.
    ml->SetWindowText(L"只读");
    ml->SetReadOnly(true);
    EXPECT_TRUE(ml->GetStyle() & ES_READONLY);
    ml->SetFocus();
    m_backend.TypeText(Hwnd(), L"x");
    m_backend.PressKey(Hwnd(), VK_BACK);
    ml->SSendMessage(EM_SETSEL, 0, -1);
    ml->SSendMessage(WM_CUT);
    EXPECT_EQ(ml->GetText(), L"只读");
    std::wstring clip;
    m_backend.GetClipboardText(&clip);
    EXPECT_EQ(clip, L"粘贴");
    ml->SSendMessage(WM_COPY);
    m_backend.GetClipboardText(&clip);
    EXPECT_EQ(clip, L"只读");
}

// TakeEvents after SetFocus drains the log so that only the Enter's events are compared. A
// single-line box passes Enter on to btn_ok's accelerator, while the multi-line box inserts "\n"
// and the button stays silent. 50,60 lies inside "ml", so the right click logs an entry for it.
TEST_F(ControlTest, EditEnterAndTheRightButton) {
    SEventLogHost& host = MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    SEdit* ml = Find<SEdit>(L"ml");
    ed->SetFocus();
    host.TakeEvents();
    m_backend.PressKey(Hwnd(), VK_RETURN);  // a single-line box leaves Enter to the dialog
    EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{L"btn_ok:10000"});
    ml->SetFocus();
    m_backend.TypeText(Hwnd(), L"a");
    m_backend.PressKey(Hwnd(), VK_RETURN);  // a multi-line box takes it
    EXPECT_EQ(ml->GetText(), L"a\n");
    std::vector<std::wstring> afterEnter = host.TakeEvents();
    EXPECT_EQ(std::find(afterEnter.begin(), afterEnter.end(), L"btn_ok:10000"), afterEnter.end());
    m_backend.RightClick(Hwnd(), 50, 60);
    std::vector<std::wstring> events = host.TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), L"ml:10001"), events.end());
}

// The six characters fit the 200 px box, so a click near its left edge lands at 0 and one near its
// right edge at 6; a drag between the two selects 0..6.
TEST_F(ControlTest, EditPlacesTheCaretWhereClicked) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    ed->SetWindowText(L"中文中文中文");
    m_backend.Click(Hwnd(), 2, 15);
    EXPECT_EQ(ed->GetCaretPos(), 0);
    m_backend.Click(Hwnd(), 199, 15);
    EXPECT_EQ(ed->GetCaretPos(), 6);
    // Dragging selects.
    m_backend.LButtonDown(Hwnd(), 2, 15);
    m_backend.MouseMove(Hwnd(), 199, 15);
    m_backend.LButtonUp(Hwnd(), 199, 15);
    int start = -1, end = -1;
    ed->GetSel(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
}

// A limit of 0 lifts the layout's 20-character limit so that all 30 characters are set. With the
// caret at 30 the view is shifted to show the end, so a click at 190 lands at 28 or later. After
// Home shifts it back, a click at 10 lands at 0 or 1.
TEST_F(ControlTest, SingleLineEditScrollsToKeepTheCaretInView) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    ed->SetLimitText(0);
    ed->SetWindowText(L"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    ed->SetFocus();
    ed->SSendMessage(EM_SETSEL, 30, 30);
    m_host->Paint();
    // A click at the right edge lands at the end, not in the middle of the text.
    m_backend.Click(Hwnd(), 190, 15);
    EXPECT_GE(ed->GetCaretPos(), 28);
    m_backend.PressKey(Hwnd(), 0x24 /* VK_HOME */);
    m_host->Paint();
    m_backend.Click(Hwnd(), 10, 15);
    EXPECT_LE(ed->GetCaretPos(), 1);
}

}  // namespace
}  // namespace SOUI
