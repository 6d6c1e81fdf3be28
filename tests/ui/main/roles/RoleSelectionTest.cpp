// Which role the multi-voice page's sliders edit: the one a press went into,
// wherever in its row (its text box, its buttons, its frame), and the one a
// role just added hands the keyboard to; the current role moves with it.
#include <string>
#include <vector>

#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "ui/main/roles/CListAnchorsAdapter.h"

namespace SOUI {
namespace {

CAnchorParam Role(const std::wstring& name) {
    CAnchorParam role;
    role.anchor.displayName = name;
    return role;
}

class RoleSelectionTest : public MainDlgTest {
protected:
    // The shown main window on the multi-voice page with two roles, 小云 first and current.
    void Open() {
        MakeMainDlg();
        Drain();
        ASSERT_TRUE(m_dlg->IsWindowVisible()) << LogText();
        m_roles = dynamic_cast<CListAnchorsAdapter*>(&m_dlg->GetRoleList());
        ASSERT_NE(m_roles, nullptr);
        m_roles->AddRole(Role(L"小云"));
        m_roles->AddRole(Role(L"小刚"));
        ClickAt(Middle(m_dlg->FindChildByName(CUIMain::kMultiVoiceButton)));
        ASSERT_EQ(m_roles->GetCurrentRole().anchor.displayName, L"小云");
    }
    SListView* List() const { return dynamic_cast<SListView*>(Child(L"lv_anchors")); }
    SWindow* InRow(int row, const wchar_t* name) const {
        m_dlg->Paint();
        List()->EnsureVisible(row);
        m_dlg->Paint();
        SItemPanel* panel = List()->GetItemPanel(row);
        return panel ? panel->FindChildByName(name) : nullptr;
    }
    static CPoint Middle(const SWindow* w) { return w ? w->GetWindowRect().CenterPoint() : CPoint(); }
    void ClickAt(CPoint at) {
        m_backend.MouseMove(m_dlg->GetHwnd(), at.x, at.y);
        ASSERT_TRUE(m_backend.Click(m_dlg->GetHwnd(), at.x, at.y));
        m_dlg->Paint();
    }
    // The volume slider of the page moved one step up with the keyboard, as a person moves it.
    void VolumeUp() {
        auto* slider = dynamic_cast<SSliderBar*>(Child(L"slider_volume"));
        ASSERT_NE(slider, nullptr);
        const CPoint thumb = slider->GetThumbRect().CenterPoint();
        ClickAt(thumb);
        ASSERT_TRUE(m_backend.PressKey(m_dlg->GetHwnd(), VK_RIGHT));
    }
    std::wstring Current() const { return m_roles->GetCurrentRole().anchor.displayName; }

    CListAnchorsAdapter* m_roles = nullptr;
};

TEST_F(RoleSelectionTest, APressAnywhereInTheSecondRowMakesItTheRoleTheSlidersEdit) {
    Open();
    SEdit* firstEdit = dynamic_cast<SEdit*>(InRow(0, L"anchor_edit"));
    ASSERT_NE(firstEdit, nullptr);
    struct Row {
        const char* what;
        const wchar_t* name;  // the control of the second row pressed
        CPoint offset;        // from its middle
    } rows[] = {
        {"its text box", L"anchor_edit", {0, 0}},
        {"its voice button", L"btn_listCange", {0, 0}},
        {"its frame", L"wnd_panel", {0, 95}},
        {"its disabled down button", L"btn_down", {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClickAt(Middle(firstEdit));
        ASSERT_EQ(Current(), L"小云");
        SWindow* pressed = InRow(1, row.name);
        ASSERT_NE(pressed, nullptr);
        CPoint at = Middle(pressed);
        at.Offset(row.offset.x, row.offset.y);
        // Current from the press on, before the release.
        m_backend.MouseMove(m_dlg->GetHwnd(), at.x, at.y);
        m_backend.LButtonDown(m_dlg->GetHwnd(), at.x, at.y);
        EXPECT_EQ(Current(), L"小刚");
        EXPECT_EQ(List()->GetSel(), 1);
        m_backend.LButtonUp(m_dlg->GetHwnd(), at.x, at.y);
        Drain();
        EXPECT_EQ(Current(), L"小刚");
    }
}

TEST_F(RoleSelectionTest, TypingIntoTheSecondRoleAndMovingTheVolumeChangesThatRoleAlone) {
    Open();
    SWindow* edit = InRow(1, L"anchor_edit");
    ASSERT_NE(edit, nullptr);
    ClickAt(Middle(edit));
    ASSERT_TRUE(m_backend.TypeText(m_dlg->GetHwnd(), L"你好"));
    EXPECT_EQ(m_roles->GetRole(1).text, L"你好");
    VolumeUp();
    EXPECT_EQ(m_roles->GetRole(1).volume, 11);
    EXPECT_EQ(m_roles->GetRole(0).volume, 10);
    EXPECT_EQ(m_roles->GetRole(0).text, L"");
}

TEST_F(RoleSelectionTest, TheCurrentRoleMovesWithItsRowAndARoleGivenTheKeyboardBecomesIt) {
    Open();
    // 小刚 pressed and moved up: still the role the sliders edit, now in the first row.
    ClickAt(Middle(InRow(1, L"btn_up")));
    ASSERT_EQ(m_roles->GetRole(0).anchor.displayName, L"小刚");
    EXPECT_EQ(Current(), L"小刚");
    EXPECT_EQ(List()->GetSel(), 0);
    VolumeUp();
    EXPECT_EQ(m_roles->GetRole(0).volume, 11);
    EXPECT_EQ(m_roles->GetRole(1).volume, 10);

    // A role given the keyboard other than by a press (as a role just added is): it is the one
    // typed into, and the one the sliders edit.
    m_roles->AddRole(Role(L"艾琪"));
    m_roles->NotifyDataChanged();
    SWindow* added = InRow(2, L"anchor_edit");
    ASSERT_NE(added, nullptr);
    added->SetFocus();
    EXPECT_EQ(Current(), L"艾琪");
    EXPECT_EQ(List()->GetSel(), 2);
    VolumeUp();
    EXPECT_EQ(m_roles->GetRole(2).volume, 11);
    EXPECT_EQ(m_roles->GetRole(1).volume, 10);
}

}  // namespace
}  // namespace SOUI
