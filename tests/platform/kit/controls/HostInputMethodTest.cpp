/*
 * Checks that input-method messages sent to the host window reach only the edit that has focus.
 * The first test runs a table of compose, commit and cancel steps in order against a host with two
 * edits. After each step it checks the focused edit's pre-edit and text, and checks that the other
 * edit stays empty. The second test checks that with no focused control the same messages change
 * nothing.
 */
#include "platform/kit/controls/SEdit.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// The input method talks to the host window; the host hands its messages to the focused
// control, as it does with keys.
class HostInputMethodTest : public ControlTest {};

TEST_F(HostInputMethodTest, PreEditAndCommitReachTheFocusedEdit) {
    MakeHost(R"(<SOUI size="300,120"><root colorBkgnd="#FFFFFF">
        <edit name="a" pos="0,0,280,30"/><edit name="b" pos="0,40,280,70"/></root></SOUI>)");
    SEdit* a = Find<SEdit>(L"a");
    SEdit* b = Find<SEdit>(L"b");
    // Focus goes to the second edit, so any text that shows up in the first edit means a message
    // reached the wrong control.
    b->SetFocus();
    struct Row {
        const char* what;
        std::function<bool()> act;
        const wchar_t* composing;  // of the focused box
        const wchar_t* text;
    } rows[] = {
        {"pre-edit shown, text unchanged", [&] { return m_backend.ImeCompose(Hwnd(), L"zhong", 5); }, L"zhong", L""},
        {"pre-edit replaced", [&] { return m_backend.ImeCompose(Hwnd(), L"中", 1); }, L"中", L""},
        {"commit inserts the text", [&] { return m_backend.ImeCommit(Hwnd(), L"中文"); }, L"", L"中文"},
        {"a cancelled pre-edit leaves nothing",
         [&] { return m_backend.ImeCompose(Hwnd(), L"x", 1) && m_backend.ImeCancel(Hwnd()); }, L"", L"中文"},
    };
    // The rows run in order and share one edit, so the cancel row still expects the text that the
    // row before it committed.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        EXPECT_EQ(b->GetCompositionText(), r.composing);
        EXPECT_EQ(b->GetText(), r.text);
        EXPECT_EQ(a->GetText(), L"");
        EXPECT_EQ(a->GetCompositionText(), L"");
    }
}

TEST_F(HostInputMethodTest, WithoutAFocusedControlNothingChanges) {
    MakeHost(R"(<SOUI size="300,60"><root><edit name="a" pos="0,0,280,30"/></root></SOUI>)");
    SEdit* a = Find<SEdit>(L"a");
    // Nothing called SetFocus here, so the only edit has no focus when the messages arrive.
    m_backend.ImeCompose(Hwnd(), L"ni", 2);
    m_backend.ImeCommit(Hwnd(), L"你");
    EXPECT_EQ(a->GetText(), L"");
    EXPECT_EQ(a->GetCompositionText(), L"");
}

}  // namespace
}  // namespace SOUI
