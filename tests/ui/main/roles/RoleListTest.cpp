/*
 * Tests the multi-voice page's role list. Each test builds the main window through the fixture,
 * switches to the page with its button, takes the list's adapter, fills it with roles and paints.
 * Checks read the adapter's role data, the row panels' controls found by name in the list view,
 * the text page's sliders and labels, the engine's caret and state, and the tips the fake dialogs
 * recorded. Tests that loop over rows reset m_dlg at the end of each round, so the next Open
 * builds a fresh window.
 */
#include <string>
#include <vector>

#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "tests/ui/main/RepeatedText.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "ui/main/window/MainWindowMessages.h"

namespace SOUI {
namespace {

// Builds a role with the given display name and text and a fixed voice name; its other settings
// keep their defaults.
CAnchorParam Role(const std::wstring& name, const std::wstring& text) {
    CAnchorParam role;
    role.anchor.displayName = name;
    role.anchor.categoryType.voice_name = L"温柔女声";
    role.text = text;
    return role;
}

// The main window on the multi-voice page with the roles the test adds.
class RoleListTest : public MainDlgTest {
protected:
    // Drain lets queued messages run before the page button is clicked. The roles are added one by
    // one, a single NotifyDataChanged rebuilds the rows, and Paint lays them out so their panels
    // exist.
    void Open(const std::vector<CAnchorParam>& roles) {
        MakeMainDlg();
        Drain();
        Click(CUIMain::kMultiVoiceButton);
        m_roles = dynamic_cast<CListAnchorsAdapter*>(&m_dlg->GetRoleList());
        ASSERT_NE(m_roles, nullptr);
        for (const CAnchorParam& role : roles)
            m_roles->AddRole(role);
        m_roles->NotifyDataChanged();
        m_dlg->Paint();
    }
    SListView* List() const { return dynamic_cast<SListView*>(Child(L"lv_anchors")); }
    // Scrolls the row into view before asking for its panel. Each failed lookup is reported with
    // the row or the control name, and null is returned.
    SWindow* InRow(int row, const wchar_t* name) const {
        List()->EnsureVisible(row);
        SItemPanel* panel = List()->GetItemPanel(row);
        EXPECT_NE(panel, nullptr) << row;
        SWindow* found = panel ? panel->FindChildByName(name) : nullptr;
        EXPECT_NE(found, nullptr) << platform::WideToUtf8(name);
        return found;
    }
    SEdit* EditOf(int row) const { return dynamic_cast<SEdit*>(InRow(row, L"anchor_edit")); }
    // Fires the command event on the button directly, with no mouse input, then paints so the
    // rebuilt rows show the result.
    void ClickInRow(int row, const wchar_t* name) {
        SWindow* button = InRow(row, name);
        ASSERT_NE(button, nullptr);
        EventCmd evt(button);
        button->FireEvent(evt);
        m_dlg->Paint();
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const CAnchorParam& role : m_roles->GetRoles())
            names.push_back(role.anchor.displayName);
        return names;
    }
    // Counts every tip with this first line that the fake tip box showed since Open, so checks
    // compare running totals.
    size_t TipsOf(const std::wstring& line) const {
        size_t n = 0;
        for (const auto& tip : m_dialogs.tipBox.GetShown())
            n += tip.firstLine == line ? 1 : 0;
        return n;
    }
    // The speed, volume and tone controls are looked up on the text page of tab_main.
    SWindow* InTextPanel(const wchar_t* name) const {
        auto* tab = dynamic_cast<STabCtrl*>(Child(L"tab_main"));
        return tab->GetItem(CUIMain::kTextPage)->FindChildByName(name);
    }

    CListAnchorsAdapter* m_roles = nullptr;
};

// The first row holds 3000 plain characters and the second 1990, and the plain total may not pass
// 5000. Twenty more characters would make 5010, so the row is cut to 2000 and one limit message is
// sent. Ten make exactly 5000 and fit. In the third row the twelve marker characters are cut along
// with the extra plain ones, leaving 2000. Markers alone add 10 characters but no plain ones, so
// nothing is cut.
TEST_F(RoleListTest, TypingPastTheLimitCutsTheRowToWhatFitsBesideTheOthers) {
    struct Row {
        const char* name;
        std::wstring typed;  // put at the end of the second row's 1990 characters
        int keptLength;      // characters of the second row afterwards, markers included
        int limitMessages;
    };
    const Row rows[] = {
        {"20 plain characters", Repeat(L"中", 20), 2000, 1},
        {"10 plain characters fit", Repeat(L"中", 10), 2000, 0},
        // Markers at the end do not count, but the plain characters before them do.
        {"20 plain then markers", Repeat(L"中", 20) + L"[1s][2s][3s]", 2000, 1},
        {"markers only", L"[1s][0.5s]", 1990 + 10, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open({Role(L"小刚", Repeat(L"文", 3000)), Role(L"小云", Repeat(L"字", 1990))});
        SEdit* edit = EditOf(1);
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->GetText().size(), 1990u);
        // The limit messages are counted from here, so only this typing counts. The caret is
        // placed at the end, EM_REPLACESEL types the text there, and Drain lets the change
        // handlers run.
        const int before = m_dlg->Count(WM_TEXT_LIMIT);
        edit->SetSel(1990, 1990);
        edit->SSendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(row.typed.c_str()));
        Drain();
        EXPECT_EQ(m_dlg->Count(WM_TEXT_LIMIT) - before, row.limitMessages);
        EXPECT_EQ(m_roles->GetRole(1).textLength, row.keptLength);
        EXPECT_EQ(static_cast<int>(edit->GetText().size()), row.keptLength);
        EXPECT_TRUE(edit->GetText() == m_roles->GetRole(1).text);
        EXPECT_LE(m_roles->GetTotalPlainLength(), 5000);
        EXPECT_EQ(Child(L"txt_count")->GetWindowText(), std::to_wstring(m_roles->GetTotalPlainLength()));
        m_dlg.reset();
    }
}

// "[2s]" (4 characters) and "[=]" (3) count in the text length but not in the plain length: 2 + 4
// + 2 + 3 = 11 in all, 4 plain. The empty second role adds nothing. ClearAllTexts brings both
// totals to 0.
TEST_F(RoleListTest, MarkersCountInTheTextLengthOnly) {
    Open({Role(L"小刚", L"你好[2s]世界[=]"), Role(L"小云", L"")});
    EXPECT_EQ(m_roles->GetRole(0).textLength, 11);
    EXPECT_EQ(m_roles->GetRole(0).plainLength, 4);
    EXPECT_EQ(m_roles->GetTotalTextLength(), 11);
    EXPECT_EQ(m_roles->GetTotalPlainLength(), 4);
    m_roles->ClearAllTexts();
    EXPECT_EQ(m_roles->GetTotalPlainLength(), 0);
    EXPECT_EQ(m_roles->GetTotalTextLength(), 0);
}

TEST_F(RoleListTest, UpIsOffOnTheFirstRowAndDownOnTheLast) {
    const std::vector<CAnchorParam> three = {Role(L"小刚", L"一"), Role(L"小云", L"二"), Role(L"艾琪", L"三")};
    struct Row {
        const char* name;
        size_t roles;
        std::vector<bool> upEnabled;
        std::vector<bool> downEnabled;
    };
    const Row rows[] = {
        {"one role", 1, {false}, {false}},
        {"three roles", 3, {false, true, true}, {true, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Uses the first row.roles of the three roles. A single role has both its up and down
        // buttons off.
        Open(std::vector<CAnchorParam>(three.begin(), three.begin() + row.roles));
        for (size_t i = 0; i < row.roles; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(!InRow(static_cast<int>(i), L"btn_up")->IsDisabled(), row.upEnabled[i]);
            EXPECT_EQ(!InRow(static_cast<int>(i), L"btn_down")->IsDisabled(), row.downEnabled[i]);
            EXPECT_EQ(InRow(static_cast<int>(i), L"anchor_name")->GetWindowText(), three[i].anchor.displayName);
        }
        m_dlg.reset();
    }
}

// During a trial, remove shows only the stop notice and keeps all three roles. Then one cancelled
// and one confirmed removal ask twice, and the second role goes. With two left, the refusal is
// shown and no third question is asked.
TEST_F(RoleListTest, RemoveAsksAtThreeRefusesAtTwoAndDuringATrial) {
    Open({Role(L"小刚", L"一"), Role(L"小云", L"二"), Role(L"艾琪", L"三")});
    // A trial under way: stopped with its notice, nothing asked, the role stays.
    m_engine->AddState(CBLLMain::kStateTrial);
    ClickInRow(1, L"btn_list_remove");
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(TipsOf(L"正在停止其他试听音频..."), 1u);
    EXPECT_EQ(TipsOf(L"是否删除该主播及其文本内容？"), 0u);
    m_engine->RemoveState(CBLLMain::kStateTrial);

    // Asked and cancelled, asked and confirmed.
    m_dialogs.tipBox.SetAnswer(ITipBox::kCancel);
    ClickInRow(1, L"btn_list_remove");
    EXPECT_EQ(Names().size(), 3u);
    m_dialogs.tipBox.SetAnswer(ITipBox::kOk);
    ClickInRow(1, L"btn_list_remove");
    EXPECT_EQ(TipsOf(L"是否删除该主播及其文本内容？"), 2u);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"小刚", L"艾琪"}));

    // Two left: refused.
    ClickInRow(0, L"btn_list_remove");
    EXPECT_EQ(TipsOf(L"当前角色数量不能少于两个！"), 1u);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(TipsOf(L"是否删除该主播及其文本内容？"), 2u);
}

// The four texts are 2, 3, 6 and 1 characters long (the third has a 4-character marker). When the
// caret's own row is removed, it moves to the role now at that index, at the end of its text.
// Example: with the caret at (1, 2) and row 1 removed, the third role moves to index 1, so the
// caret goes to (1, 6). btn_sec1 then inserts "[1s]" at the caret, which the substring check
// finds.
TEST_F(RoleListTest, TheInsertionPointFollowsItsRoleThroughSwapsAndRemovals) {
    struct Row {
        const char* name;
        int caretRow;
        int caretPosition;
        const wchar_t* button;
        int clickedRow;
        int expectedRow;
        int expectedPosition;
        std::vector<std::wstring> names;
    };
    const Row rows[] = {
        {"down from its row", 1, 2, L"btn_down", 1, 2, 2, {L"小刚", L"艾琪", L"小云", L"阿明"}},
        {"up into its row", 1, 2, L"btn_up", 2, 2, 2, {L"小刚", L"艾琪", L"小云", L"阿明"}},
        {"a swap of other rows", 0, 1, L"btn_down", 1, 0, 1, {L"小刚", L"艾琪", L"小云", L"阿明"}},
        {"a row above removed", 2, 3, L"btn_list_remove", 0, 1, 3, {L"小云", L"艾琪", L"阿明"}},
        {"a row below removed", 1, 1, L"btn_list_remove", 3, 1, 1, {L"小刚", L"小云", L"艾琪"}},
        // The point goes to the row now standing there, at the end of its text.
        {"its row removed", 1, 2, L"btn_list_remove", 1, 1, 6, {L"小刚", L"艾琪", L"阿明"}},
        {"its last row removed", 3, 1, L"btn_list_remove", 3, 2, 6, {L"小刚", L"小云", L"艾琪"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open({Role(L"小刚", L"一一"), Role(L"小云", L"二二二"), Role(L"艾琪", L"三三[1s]"), Role(L"阿明", L"四")});
        m_engine->SetCaret(row.caretRow, row.caretPosition);
        ClickInRow(row.clickedRow, row.button);
        EXPECT_EQ(Names(), row.names);
        EXPECT_EQ(m_engine->GetCaretRole(), row.expectedRow);
        EXPECT_EQ(m_engine->GetCaretPosition(), row.expectedPosition);
        // A pause goes where the point is, inside the text.
        Click(L"btn_sec1");
        const std::wstring text = m_roles->GetRole(row.expectedRow).text;
        EXPECT_EQ(text.substr(row.expectedPosition, 4), L"[1s]");
        m_dlg.reset();
    }
}

// A move during a trial is refused: the order stays and the stop notice is shown once.
TEST_F(RoleListTest, AMoveDuringATrialStopsItAndMovesNothing) {
    Open({Role(L"小刚", L"一"), Role(L"小云", L"二")});
    m_engine->AddState(CBLLMain::kStateTrial);
    ClickInRow(1, L"btn_up");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"小刚", L"小云"}));
    EXPECT_EQ(TipsOf(L"正在停止其他试听音频..."), 1u);
}

// Each row sets the second role's settings, then clicks its panel, and the selection must load
// them into the panel. The speed slider and label go 50 to 1 and 0.5, 105 to 6 and 1.1, 130 to 9
// and 1.3, and 200 to 16 and 2.0. The volume slider takes the volume as it is, and its label shows
// five times the volume, so 7 shows 35.
TEST_F(RoleListTest, ASelectedRoleShowsItsSettingsInThePanel) {
    struct Row {
        int volume;
        int speed;
        int tone;
        int sliderSpeed;
        const wchar_t* speedLabel;
        const wchar_t* volumeLabel;
    };
    const Row rows[] = {
        {10, 105, 0, 6, L"1.1", L"50"},
        {0, 50, -10, 1, L"0.5", L"0"},
        {20, 200, 10, 16, L"2.0", L"100"},
        {7, 130, 3, 9, L"1.3", L"35"},
    };
    Open({Role(L"小刚", L"一"), Role(L"小云", L"二")});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        CAnchorParam role = m_roles->GetRole(1);
        role.volume = row.volume;
        role.speed = row.speed;
        role.tone = row.tone;
        m_roles->SetRole(1, role);
        m_dlg->Paint();
        EventItemPanelClick click(List()->GetItemPanel(1));
        List()->GetItemPanel(1)->FireEvent(click);
        EXPECT_EQ(m_roles->GetCurrentRow(), 1);
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InTextPanel(L"slider_speed"))->GetValue(), row.sliderSpeed);
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InTextPanel(L"slider_volume"))->GetValue(), row.volume);
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InTextPanel(L"slider_tone"))->GetValue(), row.tone);
        EXPECT_EQ(InTextPanel(L"wnd_speed")->GetWindowText(), row.speedLabel);
        EXPECT_EQ(InTextPanel(L"wnd_volume")->GetWindowText(), row.volumeLabel);
        EXPECT_EQ(Child(L"wnd_anchortype")->GetWindowText(), L"温柔女声-小云");
    }
}

// Without roles, replacing the voice only asks for a role first. Selecting the first role when
// there is none leaves the voice label at "-" and the speed at 1.0.
TEST_F(RoleListTest, ReplacingTheVoiceWithoutRolesAsksForARoleFirst) {
    Open({});
    Click(L"btn_replace");
    EXPECT_EQ(TipsOf(L"请先添加角色"), 1u);
    // The first role's selection with no roles shows the defaults and no voice.
    m_dlg->SelectFirstRole();
    EXPECT_EQ(Child(L"wnd_anchortype")->GetWindowText(), L"-");
    EXPECT_EQ(InTextPanel(L"wnd_speed")->GetWindowText(), L"1.0");
}

// The second press stops the trial, and the test itself calls SetRoleListenIdle to end it, which
// brings back the idle caption.
TEST_F(RoleListTest, AListenPressStartsATrialAndTheNextStopsIt) {
    Open({Role(L"小刚", L"一"), Role(L"小云", L"二")});
    ClickInRow(0, L"btn_listen");
    EXPECT_EQ(m_roles->GetRole(0).listenCaption, L"停止试听");
    EXPECT_EQ(InRow(0, L"btn_listen")->GetWindowText(), L"停止试听");
    ClickInRow(0, L"btn_listen");
    m_dlg->SetRoleListenIdle(0);
    m_dlg->Paint();
    EXPECT_EQ(InRow(0, L"btn_listen")->GetWindowText(), L"试听");
}

// Position 5 lies beyond the 3-character text, so it is kept pending instead of applied. Once the
// text is 6 characters long, the next paint puts the selection at 5 and clears both pending values
// to -1.
TEST_F(RoleListTest, APendingCaretWaitsForATextLongEnough) {
    Open({Role(L"小刚", L"一二三"), Role(L"小云", L"二")});
    int start = -1;
    int end = -1;
    m_roles->SetPendingCaret(0, 5);  // beyond the text: the values stay for a later build
    m_roles->NotifyDataChanged();
    m_dlg->Paint();
    EXPECT_EQ(m_roles->GetPendingCaretRow(), 0);
    EXPECT_EQ(m_roles->GetPendingCaretPosition(), 5);

    CAnchorParam longer = m_roles->GetRole(0);
    longer.text = L"一二三四五六";
    m_roles->SetRole(0, longer);
    m_dlg->Paint();
    EditOf(0)->GetSel(&start, &end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(m_roles->GetPendingCaretRow(), -1);
    EXPECT_EQ(m_roles->GetPendingCaretPosition(), -1);
    EXPECT_EQ(m_roles->GetRole(0).textLength, 6);
}

// Rows 7 and 3 do not exist, and these calls change nothing. SetRoleVoice changes the voice and
// emotion but keeps the text. ResetRoleSettings restores speed 100, volume 10 and tone 0.
// Selecting row 2 after it was removed falls back to the last row, 1, in both the adapter and the
// list. RemoveAllRoles puts the caret at (0, 0), and GetRole(0) on an empty list returns a role
// with an empty name.
TEST_F(RoleListTest, OperationsNoButtonReachesKeepTheRowsConsistent) {
    Open({Role(L"小刚", L"一"), Role(L"小云", L"二"), Role(L"艾琪", L"三")});
    m_roles->SetListenText(0, L"停止试听");
    m_roles->SetListenText(2, L"停止试听");
    m_roles->SetListenText(7, L"停止试听");  // no such row
    m_roles->ResetListenTexts();
    for (const CAnchorParam& role : m_roles->GetRoles())
        EXPECT_EQ(role.listenCaption, L"试听");

    CDalAnchor voice;
    voice.displayName = L"阿明";
    m_roles->SetRoleVoice(voice, {L"开心", L"happy"}, 1);
    m_roles->SetRoleVoice(voice, {}, 3);  // no such row
    m_dlg->Paint();
    EXPECT_EQ(m_roles->GetRole(1).anchor.displayName, L"阿明");
    EXPECT_EQ(m_roles->GetRole(1).emotion.category, L"happy");
    EXPECT_EQ(m_roles->GetRole(1).text, L"二");
    EXPECT_EQ(InRow(1, L"anchor_name")->GetWindowText(), L"阿明");

    m_roles->SetCurrentRow(1);
    m_roles->SetCurrentSpeed(150);
    m_roles->SetCurrentVolume(3);
    m_roles->SetCurrentTone(-2);
    EXPECT_EQ(m_roles->GetCurrentRole().speed, 150);
    EXPECT_EQ(m_roles->GetCurrentRole().volume, 3);
    EXPECT_EQ(m_roles->GetCurrentRole().tone, -2);
    m_roles->ResetRoleSettings();
    EXPECT_EQ(m_roles->GetCurrentRole().speed, 100);
    EXPECT_EQ(m_roles->GetCurrentRole().volume, 10);
    EXPECT_EQ(m_roles->GetCurrentRole().tone, 0);

    // A row selected after the last one went: the last row stands in.
    m_roles->RemoveRole(2);
    EXPECT_TRUE(m_roles->OnRowSelected(2));
    EXPECT_EQ(m_roles->GetCurrentRow(), 1);
    EXPECT_EQ(List()->GetSel(), 1);

    m_engine->SetCaret(1, 1);
    m_roles->RemoveAllRoles();
    EXPECT_EQ(m_roles->GetRowCount(), 0);
    EXPECT_EQ(m_roles->GetTotalPlainLength(), 0);
    EXPECT_EQ(m_engine->GetCaretRole(), 0);
    EXPECT_EQ(m_engine->GetCaretPosition(), 0);
    EXPECT_EQ(m_roles->GetRole(0).anchor.displayName, L"");
}

// The scale is set before Open so the window is built at it. The total of 36 is 22 + 14 + 0:
// punctuation counts as plain text, and the "[1s]" marker in the first text does not.
TEST_F(RoleListTest, MatchesItsReferencePicturesWithThreeRoles) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        CAnchorParam a = Role(L"Orvane小云", L"早上好，今天的会议九点开始[1s]，请大家准时到场。");
        CAnchorParam b = Role(L"Orvane小刚", L"收到，我会提前把材料准备好。");
        CAnchorParam c = Role(L"Orvane艾琪", L"");
        Open({a, b, c});
        m_dlg->SelectFirstRole();
        EXPECT_EQ(Child(L"txt_count")->GetWindowText(), std::to_wstring(m_roles->GetTotalPlainLength()));
        EXPECT_EQ(m_roles->GetTotalPlainLength(), 36);
        m_dlg->Paint();
        BitmapPtr page = m_backend.Capture(m_dlg->GetHwnd());
        ASSERT_TRUE(page);
        CheckAgainstReference(*page, "multi_voice_roles_" + std::to_string(scale));
        m_dlg.reset();
    }
}

}  // namespace
}  // namespace SOUI
