/*
 * Tests the edit2 control (SCtrlEditEx): a click or focus starts an edit, while a click elsewhere,
 * a press seen by the message loop's filters, or the box's accelerator key ends it. Each start and
 * end raises "on_richedit_edit_end", which StateLog records together with the check state at that
 * moment. Edit() finds a box by name and optionally subscribes a log, and FilterClick() feeds a
 * press straight into the loop's PreTranslateMessage instead of a window. Further tests cover
 * destroying a box mid-edit, the fallback for the disabled text colour, the dimmed placeholder and
 * the alignment attributes.
 */
#include "platform/kit/SMessageLoop.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"
#include "ui/kit/SCtrlEditEx.h"
#include "ui/kit/SEvtEditStateChanged.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// "ed" ends its edit on Enter, "other" is a plain edit used as a click target, and "ml" is
// multi-line and uses Ctrl+Enter so that plain Enter can still insert a line break.
const char kLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <edit2 name="ed" pos="0,0,200,30" accel="enter"/>
    <edit name="other" pos="0,40,200,70"/>
    <edit2 name="ml" pos="0,80,200,140" multiLines="1" accel="ctrl+enter"/>
  </root></SOUI>)";

// What each "on_richedit_edit_end" said, with the check state at that moment.
struct StateLog {
    // Each pair is the event's editing value (1 when an edit starts, 0 when it ends) and the box's
    // IsChecked() read inside the handler.
    std::vector<std::pair<int, bool>> events;
    bool On(EventArgs* e) {
        // Reading IsChecked() here shows that the check state has already been updated when the
        // event goes out.
        events.emplace_back(static_cast<SEvtEditStateChanged*>(e)->editing, e->sender->IsChecked());
        return true;
    }
};

class CtrlEditExTest : public ControlTest {
protected:
    CtrlEditExTest() { RegisterUiKitControls(m_app); }
    // The subscription happens only when a log is passed, so one log can collect the events of
    // several boxes in order.
    SCtrlEditEx* Edit(const wchar_t* name, StateLog* log = nullptr) {
        SCtrlEditEx* ed = Find<SCtrlEditEx>(name);
        if (ed && log)
            ed->SubscribeEvent(L"on_richedit_edit_end", Subscriber(&StateLog::On, log));
        return ed;
    }
    // A left button press as the host's loop's filters see it (host client pixels).
    BOOL FilterClick(int x, int y) {
        // The point is packed into lParam as host client pixels, and the message goes to
        // PreTranslateMessage rather than to any window procedure.
        MSG msg{Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y)};
        return m_app.GetMsgLoop()->PreTranslateMessage(&msg);
    }
};

TEST_F(CtrlEditExTest, FocusStartsAndAClickElsewhereEndsAnEdit) {
    MakeHost(kLayout);
    StateLog log;
    SCtrlEditEx* ed = Edit(L"ed", &log);
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->IsClass(L"edit"));
    struct Row {
        const char* what;
        int x, y;
        bool throughFilter;  // the press as the loop's filter sees it, before any window
        bool focused;
        std::vector<std::pair<int, bool>> events;
    } rows[] = {
        {"a click inside starts the edit", 100, 15, false, true, {{1, true}}},
        {"a click inside keeps it", 150, 15, false, true, {}},
        {"the filter lets a press inside pass", 20, 20, true, true, {}},
        {"a click elsewhere in the window ends it", 250, 170, false, false, {{0, false}}},
        {"again", 10, 10, false, true, {{1, true}}},
        {"the filter ends it on a press outside", 250, 100, true, false, {{0, false}}},
        {"no edit: the filter does nothing", 250, 100, true, false, {}},
    };
    // The rows run in sequence and each starts from the state left by the previous one, so "again"
    // restarts an edit that the row before ended, and the last row presses outside while nothing
    // is being edited.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.events.clear();
        if (r.throughFilter)
            EXPECT_EQ(FilterClick(r.x, r.y), 0);  // never consumed
        else
            m_backend.Click(Hwnd(), r.x, r.y);
        // In every row focus, editing and check state move together, so one expected flag checks
        // all three.
        EXPECT_EQ(ed->IsFocused(), r.focused);
        EXPECT_EQ(ed->IsEditing(), r.focused);
        EXPECT_EQ(ed->IsChecked(), r.focused);
        EXPECT_EQ(log.events, r.events);
    }
}

TEST_F(CtrlEditExTest, TheAcceleratorEndsAnEditOnlyWhileEditing) {
    MakeHost(kLayout);
    StateLog log;
    SCtrlEditEx* ed = Edit(L"ed", &log);
    SCtrlEditEx* ml = Edit(L"ml", &log);
    SEdit* other = Find<SEdit>(L"other");
    // "enter" parses to VK_RETURN with no modifier, and "ctrl+enter" gives the same key with
    // kModCtrl.
    EXPECT_EQ(ed->GetAccelKey(), VK_RETURN);
    EXPECT_EQ(ml->GetAccelKey(), VK_RETURN);
    EXPECT_EQ(ml->GetAccelModifiers(), kModCtrl);
    struct Row {
        const char* what;
        SEdit* focus;
        UINT mods;
        bool edFocused, mlFocused;
        std::vector<std::pair<int, bool>> events;
    } rows[] = {
        {"Enter while editing ends the edit", ed, 0, false, false, {{0, false}}},
        {"Enter in another box does nothing here", other, 0, false, false, {}},
        {"a multi-line box: its accelerator comes before its Enter", ml, kModCtrl, false, false, {{0, false}}},
        {"a multi-line box: plain Enter is a new line", ml, 0, false, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A click at x 100, 10 px below the top of the target box, lands inside that box and
        // focuses it.
        m_backend.Click(Hwnd(), 100, r.focus->GetWindowRect().top + 10);
        ASSERT_TRUE(r.focus->IsFocused());
        log.events.clear();
        m_backend.PressKey(Hwnd(), VK_RETURN, r.mods);
        EXPECT_EQ(ed->IsFocused(), r.edFocused);
        EXPECT_EQ(ml->IsFocused(), r.mlFocused);
        EXPECT_EQ(log.events, r.events);
    }
    // Only the row with plain Enter in the multi-line box added text, so its content is a single
    // line break.
    EXPECT_EQ(ml->GetText(), L"\n");
    // An "accel" given while editing is registered at once; a text of 100 characters or more means none.
    ml->SetAttribute(L"accel", L"esc");
    m_backend.PressKey(Hwnd(), VK_ESCAPE);
    EXPECT_FALSE(ml->IsEditing());
    // 99 spaces plus "esc" is 102 characters, which is over the limit, so no key is registered.
    ml->SetAttribute(L"accel", std::wstring(99, L' ') + L"esc");
    EXPECT_EQ(ml->GetAccelKey(), 0u);
    // An unknown key name after a valid modifier also leaves no accelerator.
    ml->SetAttribute(L"accel", L"ctrl+nonsense");
    EXPECT_EQ(ml->GetAccelKey(), 0u);
}

TEST_F(CtrlEditExTest, DestroyedWhileEditingLeavesNoKeyOrFilterBehind) {
    MakeHost(kLayout);
    SCtrlEditEx* ed = Edit(L"ed");
    m_backend.Click(Hwnd(), 100, 15);
    ASSERT_TRUE(ed->IsEditing());
    // The box is destroyed while it still holds the accelerator registration and the loop filter
    // that its edit set up.
    ASSERT_TRUE(ed->GetParent()->DestroyChild(ed));
    ed = nullptr;  // freed
    // Neither the key nor a press seen by the loop's filters reaches the freed box (ASan watches).
    m_backend.Click(Hwnd(), 100, 50);
    EXPECT_EQ(FilterClick(250, 170), 0);
    m_backend.PressKey(Hwnd(), VK_RETURN);
    EXPECT_EQ(Find<SEdit>(L"other")->GetText(), L"");
    EXPECT_EQ(Find<SCtrlEditEx>(L"ed"), nullptr);
}

// The text colour of "plain" has alpha 0x80, yet the expected disabled colour is fully opaque.
TEST_F(CtrlEditExTest, TheDisabledColourFallsBackToTheNormalOne) {
    MakeHost(R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
        <edit2 name="plain" pos="0,0,200,30" colorText="#10203080"/>
        <edit2 name="own" pos="0,40,200,70" colorText="#102030" colorTextDisable="#405060"/>
      </root></SOUI>)");
    struct Row {
        const char* what;
        const wchar_t* name;
        bool enabled;
        CColor expected;
    } rows[] = {
        {"disabled without colorTextDisable: the normal colour, opaque", L"plain", false, CColor(0x10, 0x20, 0x30)},
        {"enabled again", L"plain", true, CColor(0x10, 0x20, 0x30)},
        {"disabled with colorTextDisable", L"own", false, CColor(0x40, 0x50, 0x60)},
        {"enabled: the normal colour", L"own", true, CColor(0x10, 0x20, 0x30)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SCtrlEditEx* ed = Edit(r.name);
        ed->EnableWindow(r.enabled);
        EXPECT_EQ(ed->GetDefaultTextColor(), r.expected);
        // An empty selection at position 0 makes the selection character format report the format
        // that new text would get.
        ed->SetSel(0, 0);
        EXPECT_EQ(ed->GetSelectionCharFormat().color, r.expected);
    }
    // The disabled colour can still be set as an attribute once the control exists.
    EXPECT_EQ(Edit(L"own")->SetAttribute(L"colorTextDisable", L"#FF0000"), S_OK);
}

TEST_F(CtrlEditExTest, TheDisabledPlaceholderIsDrawnAtSevenTenthsOfItsAlpha) {
    MakeHost(R"(<SOUI size="300,100"><root colorBkgnd="#FFFFFF">
        <edit2 name="ed" pos="0,0,300,100" colorBkgnd="#FFFFFF" cueText="██" cueColor="#FF0000" font="size:40"/>
      </root></SOUI>)");
    SCtrlEditEx* ed = Edit(L"ed");
    // The placeholder's most saturated pixel: red over white at the drawn alpha.
    auto deepest = [&] {
        m_host->Paint();
        BitmapPtr shot = m_backend.Capture(Hwnd());
        uint32_t green = 255;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                green = std::min(green, (shot->GetPixel(x, y) >> 8) & 0xFF);
        return green;
    };
    struct Row {
        const char* what;
        bool enabled;
        uint32_t green;  // 255 x (1 - alpha / 255)
    } rows[] = {{"enabled: alpha 255", true, 0}, {"disabled: alpha 178", false, 77}, {"enabled again", true, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ed->EnableWindow(r.enabled);
        EXPECT_NEAR(deepest(), r.green, 1);
        // Disabling dims only the drawing, so the stored cue colour stays pure red.
        EXPECT_EQ(ed->GetCueColor(), CColor(0xFF, 0, 0));
    }
}

TEST_F(CtrlEditExTest, AlignmentSetsTheStyleAndTheParagraphs) {
    MakeHost(R"(<SOUI size="300,200"><root>
        <edit2 name="c" pos="0,0,200,30" align="center"/>
        <edit2 name="r" pos="0,40,200,70" align="right"/>
        <edit2 name="l" pos="0,80,200,110" align="middle"/>
      </root></SOUI>)");
    struct Row {
        const wchar_t* name;
        int para;
        uint32_t style;
    } rows[] = {{L"c", PFA_CENTER, DT_CENTER}, {L"r", PFA_RIGHT, DT_RIGHT}, {L"l", PFA_LEFT, DT_LEFT}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.para);
        EXPECT_EQ(Edit(r.name)->GetParaAlign(), r.para);
        // Only the horizontal bits are compared, and DT_LEFT is zero, so the "l" row expects
        // neither bit set.
        EXPECT_EQ(Edit(r.name)->GetTextAlign() & (DT_CENTER | DT_RIGHT), r.style);
    }
}

}  // namespace
}  // namespace SOUI
