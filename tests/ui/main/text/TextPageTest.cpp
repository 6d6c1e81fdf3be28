/*
 * Drives the main window's text page and its settings panels through the fixture's headless
 * window. The role list is replaced by a recorder, so the multi-voice and long-text paths are
 * judged by the calls they make. Tests open the window on a feature, act by clicks, fired events
 * or direct calls on the dialog, and read back control text, the tips and progress dialogs the
 * fixture's dialogs record, and engine state. Most tests close the window at the end of each row
 * so the next row starts fresh. The network probe and the folder opener are replaced for the
 * fixture's lifetime.
 */
#include <string>
#include <vector>

#include "foundation/SystemActions.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SMenuHost.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "tests/support/CScopedCommaLocale.h"
#include "tests/ui/kit/LoopScript.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "tests/ui/main/RepeatedText.h"
#include "ui/main/roles/IRoleSettingsTarget.h"
#include "ui/main/window/MainWindowMessages.h"

namespace SOUI {
namespace {

// The role list as the panel and the text page's buttons reach it: answers set by the test,
// every call recorded.
class CRecordingRoles : public IRoleSettingsTarget {
public:
    // These answers are set by each row before the page asks, for example two roles with no plain
    // text.
    int roleCount = 0;
    int plainLength = 0;
    // Each changing call appends one text such as "speed 150", so a test can compare the whole
    // sequence with a single vector.
    std::vector<std::string> calls;

    int GetRoleCount() const override { return roleCount; }
    int GetTotalPlainLength() const override { return plainLength; }
    void ClearAllTexts() override { calls.push_back("clear"); }
    void SetCurrentVolume(int volume) override { calls.push_back("volume " + std::to_string(volume)); }
    void SetCurrentSpeed(int percent) override { calls.push_back("speed " + std::to_string(percent)); }
    void SetCurrentTone(int tone) override { calls.push_back("tone " + std::to_string(tone)); }
    void ResetRoleSettings() override { calls.push_back("reset"); }
};

class TextPageTest : public MainDlgTest {
protected:
    // The probe reads m_online on every call, so a row only needs to assign the field; the lambda
    // is never reinstalled.
    TextPageTest() {
        SetNetworkProbe([this] { return m_online; });
        SetFolderOpener([](const std::wstring&) { return true; });
    }
    // Both are put back to empty because the probe captures this and must not outlive the fixture.
    ~TextPageTest() override {
        SetNetworkProbe({});
        SetFolderOpener({});
    }

    // The shown window on a feature of the text page, with the recording role list.
    void OpenOn(const wchar_t* feature) {
        MakeMainDlg();
        Drain();
        // The recorder is attached after the window is made and before the feature is chosen.
        m_dlg->SetRoleSettingsTarget(&m_roles);
        Click(feature);
    }

    // Controls are looked up under one tab page because both panels name their controls alike; the
    // tests use page 0 for the text panel and 2 for the long-text one. A failed lookup records a
    // failure that names the control, then returns null.
    SWindow* InPage(int page, const wchar_t* name) const {
        auto* tab = dynamic_cast<STabCtrl*>(Child(L"tab_main"));
        SWindow* found = tab && tab->GetItem(page) ? tab->GetItem(page)->FindChildByName(name) : nullptr;
        EXPECT_NE(found, nullptr) << platform::WideToUtf8(name);
        return found;
    }
    void Close() {
        m_dlg.reset();
        m_engine->SetMainWnd(nullptr);
    }
    SEdit* Editor() const { return dynamic_cast<SEdit*>(Child(L"edit_one")); }
    // An edit is read through GetText; any other control through its window text.
    std::wstring Text(int page, const wchar_t* name) const {
        SWindow* window = InPage(page, name);
        const auto* edit = dynamic_cast<const SEdit*>(window);
        return edit ? edit->GetText() : window->GetWindowText();
    }
    // This counts over every tip shown since the fixture began, so one call at the end can total a
    // whole table.
    size_t TipsOf(const std::wstring& line) const {
        size_t n = 0;
        for (const auto& tip : m_dialogs.tipBox.GetShown())
            n += tip.firstLine == line ? 1 : 0;
        return n;
    }
    // Moves a slider as the user does: the value, then its event.
    void Slide(int page, const wchar_t* name, int value) {
        auto* slider = dynamic_cast<SSliderBar*>(InPage(page, name));
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        EventSliderPos evt(slider);
        evt.pos = slider->GetValue();
        slider->FireEvent(evt);
    }
    // This sends a bare event by id, as focus loss and hover would arrive, without moving the
    // pointer.
    void Fire(SWindow* window, int id) {
        ASSERT_NE(window, nullptr);
        EventArgs evt(window, id);
        window->FireEvent(evt);
    }

    bool m_online = true;
    CRecordingRoles m_roles;
};

// Each row reports the plain count in txt_count and posts WM_TEXT_LIMIT once when it cuts. The
// editor keeps exactly what CutToPlainLimit would keep.
TEST_F(TextPageTest, EditorKeepsTheLongestPrefixWithinTheLimitAndPostsOneMessage) {
    const std::wstring plain5000 = Repeat(L"中", 5000);
    struct Row {
        const char* name;
        std::wstring text;
        const wchar_t* count;
        int limitMessages;
        std::wstring kept;
    };
    const Row rows[] = {
        {"6000 plain", Repeat(L"中", 6000), L"5000", 1, plain5000},
        {"4990 plain and 30 marker characters", Repeat(L"中", 4990) + Repeat(L"[0.5s]", 5), L"4990", 0,
         Repeat(L"中", 4990) + Repeat(L"[0.5s]", 5)},
        {"5001 plain and 1000 pauses", Repeat(L"中", 5001) + Repeat(L"[1s]", 1000), L"5000", 1, plain5000},
        {"a cut inside a marker", Repeat(L"中", 5000) + L"睡[=jiao4]", L"5000", 1, plain5000},
    };
    OpenOn(CUIMain::kSingleVoiceButton);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Messages are counted as a difference, so those from earlier rows do not matter.
        const int before = m_dlg->Count(WM_TEXT_LIMIT);
        Editor()->SetWindowText(row.text);
        Drain();
        EXPECT_EQ(m_dlg->Count(WM_TEXT_LIMIT) - before, row.limitMessages);
        EXPECT_EQ(Child(L"txt_count")->GetWindowText(), row.count);
        EXPECT_TRUE(Editor()->GetText() == row.kept) << Editor()->GetText().size();
        // The hint stays hidden while the editor holds text.
        EXPECT_FALSE(Child(L"text_tip")->IsVisible());
    }
    // Three of the four rows cut, and each cut shows the limit tip once.
    EXPECT_EQ(TipsOf(L"文本超出限制，最多可输入5000个字！"), 3u);
}

// The right-click menu offers the edit items, and its copy item copies the selection without
// changing the text.
TEST_F(TextPageTest, RightClickInTheEditorOffersTheEditMenu) {
    OpenOn(CUIMain::kSingleVoiceButton);
    m_dlg->Paint();
    Editor()->SetWindowText(L"你好世界");
    Editor()->SetSel(0, 2);
    // The clipboard is seeded with other text, so finding the selection there proves the copy
    // replaced it.
    m_backend.SetClipboardText(L"留着");
    // The second of the five items ("剪切", "复制", "粘贴", "删除", "全选") copies.
    CLoopScript script([&] {
        // The script reaches the menu through the window being tracked. It checks that the
        // rectangle of item 4 hits item 4, then clicks 10 pixels inside item 1.
        auto* menu = dynamic_cast<SMenuHost*>(SHostWnd::FromHwnd(SMenu::GetTrackingWindow()));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->HitItem(menu->GetItemRect(4).CenterPoint()), 4);
        const CRect copy = menu->GetItemRect(1);
        m_backend.Click(menu->GetHwnd(), copy.left + 10, copy.CenterPoint().y);
    });
    const CPoint at = Editor()->GetWindowRect().CenterPoint();
    ASSERT_TRUE(m_backend.RightClick(m_dlg->GetHwnd(), at.x, at.y));
    // Ran() is checked after the right click returns, so the script ran while the menu was up.
    EXPECT_TRUE(script.Ran());
    std::wstring clipboard;
    m_backend.GetClipboardText(&clipboard);
    EXPECT_EQ(clipboard, L"你好");
    // The unchanged text shows that the item chosen was copy and not cut or delete.
    EXPECT_EQ(Editor()->GetText(), L"你好世界");
}

TEST_F(TextPageTest, MarkersGoToTheCaretRememberedAfterAChangeOrALossOfFocus) {
    OpenOn(CUIMain::kSingleVoiceButton);
    SEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Three characters with the caret at their end, so [1s] is appended and the caret ends at 3 +
    // 4 = 7.
    editor->SetWindowText(L"睡觉了");  // a change: the caret at the end is remembered
    Click(L"btn_sec1");
    EXPECT_EQ(editor->GetText(), L"睡觉了[1s]");
    int start = -1;
    int end = -1;
    editor->GetSel(&start, &end);
    EXPECT_EQ(end, 7);

    editor->SetSel(2, 2);
    // Losing focus stores the caret at 2, where the pinyin marker then goes.
    Fire(editor, EVT_KILLFOCUS);  // the loss of focus remembers the caret
    Click(L"btn_pinyin");
    EXPECT_EQ(editor->GetText(), L"睡觉[=]了[1s]");
    // The polyphone marker keeps the caret between "=" and "]", for the pinyin.
    editor->GetSel(&start, &end);
    // 2 + the two characters of "[=" = 4, inside the marker.
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
    // With the caret moved past the marker, the next marker follows it.
    editor->SetSel(5, 5);
    Fire(editor, EVT_KILLFOCUS);
    Click(L"btn_sec05");
    EXPECT_EQ(editor->GetText(), L"睡觉[=][0.5s]了[1s]");
    editor->GetSel(&start, &end);
    // "[0.5s]" is six characters inserted at 5, so the caret ends at 11.
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 11);
    // Only the three plain characters count; every marker is left out.
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"3");

    // Typing in the middle: the change remembers where the caret went.
    editor->SetFocus();
    editor->SetSel(1, 1);
    // Typing at 1 moves the caret to 2, and the change stores it there.
    ASSERT_TRUE(m_backend.TypeText(m_dlg->GetHwnd(), L"很"));
    ASSERT_EQ(editor->GetText(), L"睡很觉[=][0.5s]了[1s]");
    Click(L"btn_sec2");
    EXPECT_EQ(editor->GetText(), L"睡很[2s]觉[=][0.5s]了[1s]");
    editor->GetSel(&start, &end);
    // "[2s]" is four characters inserted at 2, so the caret ends at 6.
    EXPECT_EQ(end, 6);

    // Emptied and left, the hint comes back.
    editor->SetWindowText(L"");
    // Emptying alone does not bring the hint back; only the loss of focus below does.
    EXPECT_FALSE(Child(L"text_tip")->IsVisible());
    Fire(editor, EVT_KILLFOCUS);
    EXPECT_TRUE(Child(L"text_tip")->IsVisible());
}

// Convert checks in a fixed order and stops at the first tip: the network first, then roles on the
// multi-voice page, then text. Blanks, full-width spaces and pause markers alone count as no text.
// The last row is offline and has no role, and it gets the network tip, which shows the network is
// checked first.
TEST_F(TextPageTest, ConvertAndTrialCheckInOrder) {
    struct Row {
        const char* name;
        const wchar_t* feature;
        bool online;
        std::wstring text;
        int roles;
        int rolePlainLength;
        const wchar_t* tip;  // null: the run starts
    };
    const Row rows[] = {
        {"offline", CUIMain::kSingleVoiceButton, false, L"你好", 0, 0, L"请检查当前网络情况！"},
        {"empty", CUIMain::kSingleVoiceButton, true, L"", 0, 0, L"请输入文本内容"},
        {"whitespace only", CUIMain::kSingleVoiceButton, true, L"  \n ", 0, 0, L"请输入文本内容"},
        {"only pauses", CUIMain::kSingleVoiceButton, true, L"[2s]\u3000[0.5s]", 0, 0, L"请输入文本内容"},
        {"a word among blanks", CUIMain::kSingleVoiceButton, true, L" \t好\n", 0, 0, nullptr},
        {"no role", CUIMain::kMultiVoiceButton, true, L"", 0, 0, L"请先添加角色"},
        {"roles holding only markers", CUIMain::kMultiVoiceButton, true, L"", 2, 0, L"请输入文本内容"},
        {"offline before no role", CUIMain::kMultiVoiceButton, false, L"", 0, 0, L"请检查当前网络情况！"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenOn(row.feature);
        // These are set after the window opens; the probe and the recorder are read at the click.
        m_online = row.online;
        m_roles.roleCount = row.roles;
        m_roles.plainLength = row.rolePlainLength;
        Editor()->SetWindowText(row.text);
        // A started run shows its progress dialog, whose user cancels at once.
        m_dialogs.progressScript.cancelAtOnce = true;
        const size_t tips = m_dialogs.tipBox.GetShown().size();
        const size_t progress = m_dialogs.progressDialogs.size();
        Click(L"btn_convert");
        Drain();
        if (row.tip) {
            ASSERT_EQ(m_dialogs.tipBox.GetShown().size(), tips + 1);
            EXPECT_EQ(m_dialogs.tipBox.GetShown().back().firstLine, row.tip);
            EXPECT_EQ(m_dialogs.tipBox.GetShown().back().owner, m_dlg->GetHwnd());
            // A tip means no run started, so no progress dialog was added.
            EXPECT_EQ(m_dialogs.progressDialogs.size(), progress);
        } else {
            EXPECT_EQ(m_dialogs.progressDialogs.size(), progress + 1);
        }
        // Each row gets a fresh window, so no state from one feature carries over to the next.
        Close();
    }
}

// The button's text decides between starting and stopping. Starting checks the network first.
// Stopping shows no tip whether online or not.
TEST_F(TextPageTest, TrialButtonStartsOnlyWhenOnlineAndStopsOffline) {
    struct Row {
        const char* name;
        bool online;
        const wchar_t* buttonText;
        bool trialRunning;
        const wchar_t* tip;  // what the engine or the page says; null: nothing
        bool trialAfter;
    };
    const Row rows[] = {
        {"offline start", false, L"试听前30字", false, L"请检查当前网络情况！", false},
        {"offline stop", false, L"停止播放", true, nullptr, true},
        // The engine refuses a second trial with its notice: the start reached it.
        {"start while one runs", true, L"试听前30字", true, L"正在停止其他试听音频...", true},
        {"stop", true, L"停止播放", true, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenOn(CUIMain::kSingleVoiceButton);
        m_online = row.online;
        // The text is set directly, so the click takes the branch the row names without a real
        // trial.
        Child(L"btn_trylisten")->SetWindowText(row.buttonText);
        if (row.trialRunning)
            m_engine->AddState(CBLLMain::kStateTrial);
        const size_t tips = m_dialogs.tipBox.GetShown().size();
        Click(L"btn_trylisten");
        if (row.tip) {
            ASSERT_EQ(m_dialogs.tipBox.GetShown().size(), tips + 1);
            EXPECT_EQ(m_dialogs.tipBox.GetShown().back().firstLine, row.tip);
        } else {
            EXPECT_EQ(m_dialogs.tipBox.GetShown().size(), tips);
        }
        // The stop rows expect the trial state to still be set right after the click.
        EXPECT_EQ(m_engine->HasState(CBLLMain::kStateTrial), row.trialAfter);
        // The state is cleared here so the next row starts without a trial.
        m_engine->RemoveState(CBLLMain::kStateTrial);
        Close();
    }
}

// The skin is picked from the button's text. Any text other than the loading and start texts gets
// the stop skin, as the "其他" row shows. The long-text page's button follows the same rule.
TEST_F(TextPageTest, TrialButtonTakesTheSkinOfItsText) {
    struct Row {
        const wchar_t* feature;
        const wchar_t* button;
        const wchar_t* text;
        const wchar_t* skin;
    };
    const Row rows[] = {
        {CUIMain::kSingleVoiceButton, L"btn_trylisten", L"加载中", L"skin_btn_try_listen_wait"},
        {CUIMain::kSingleVoiceButton, L"btn_trylisten", L"停止播放", L"skin_btn_try_listen_stop"},
        {CUIMain::kSingleVoiceButton, L"btn_trylisten", L"其他", L"skin_btn_try_listen_stop"},
        {CUIMain::kSingleVoiceButton, L"btn_trylisten", L"试听前30字", L"skin_btn_try_listen_start"},
        {CUIMain::kLongTextButton, L"btn_long_listen", L"停止播放", L"skin_btn_try_listen_stop"},
    };
    // The window is opened once. Each row switches to its feature before setting the text, because
    // SetTryListenButton acts on the button of the page being shown.
    OpenOn(CUIMain::kSingleVoiceButton);
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.text));
        Click(row.feature);
        m_dlg->SetTryListenButton(row.text);
        SWindow* button = Child(row.button);
        EXPECT_EQ(button->GetWindowText(), row.text);
        ASSERT_NE(button->GetSkin(), nullptr);
        EXPECT_EQ(button->GetSkin()->GetName(), row.skin);
    }
}

// Clear always asks first. On the single-voice page, OK empties the editor. On the multi-voice
// page, OK leaves the editor alone and calls ClearAllTexts once. Cancel and Close change nothing.
TEST_F(TextPageTest, ClearAsksThenEmptiesTheEditorOrTheRoles) {
    struct Row {
        const wchar_t* feature;
        int answer;
        const wchar_t* textAfter;
        size_t roleClears;
    };
    const Row rows[] = {{CUIMain::kSingleVoiceButton, ITipBox::kOk, L"", 0},
                        {CUIMain::kSingleVoiceButton, ITipBox::kCancel, L"文本", 0},
                        {CUIMain::kMultiVoiceButton, ITipBox::kOk, L"文本", 1},
                        {CUIMain::kMultiVoiceButton, ITipBox::kClose, L"文本", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        OpenOn(row.feature);
        // The record is emptied after opening, so only the clear's own call is counted.
        m_roles.calls.clear();
        Editor()->SetWindowText(L"文本");
        m_dialogs.tipBox.SetAnswer(row.answer);
        Click(L"btn_delete_text");
        ASSERT_FALSE(m_dialogs.tipBox.GetShown().empty());
        EXPECT_EQ(m_dialogs.tipBox.GetShown().back().firstLine, L"是否清空所有文本内容？");
        EXPECT_EQ(m_dialogs.tipBox.GetShown().back().cancelText, L"取消");
        EXPECT_EQ(Editor()->GetText(), row.textAfter);
        EXPECT_EQ(m_roles.calls.size(), row.roleClears);
        // The answer goes back to OK so later rows and tests get the default.
        m_dialogs.tipBox.SetAnswer(ITipBox::kOk);
        Close();
    }
}

// The pause pop-up stays up while the pointer moves from its button onto one of its own buttons,
// and goes when the pointer leaves that one. The help pop-ups show on hover and hide on leave.
TEST_F(TextPageTest, PauseAndHelpPopUpsFollowThePointer) {
    OpenOn(CUIMain::kSingleVoiceButton);
    SWindow* pauses = Child(L"wnd_stop");
    SWindow* help = Child(L"text_helpinfo");
    Fire(Child(L"btn_stop"), EVT_MOUSE_HOVER);
    EXPECT_TRUE(pauses->IsVisible());
    // From the button onto the pop-up: it stays.
    Fire(Child(L"btn_stop"), EVT_MOUSE_LEAVE);
    Fire(Child(L"btn_sec1"), EVT_MOUSE_HOVER);
    EXPECT_TRUE(pauses->IsVisible());
    Fire(Child(L"btn_sec1"), EVT_MOUSE_LEAVE);
    EXPECT_FALSE(pauses->IsVisible());

    Fire(Child(L"btn_help_pixel"), EVT_MOUSE_HOVER);
    EXPECT_TRUE(help->IsVisible());
    EXPECT_EQ(help->GetWindowText(), L"在文本中插入多音字标识[=]\n例如：睡觉[=jiao4]，发第四声");
    Fire(Child(L"btn_help_pixel"), EVT_MOUSE_LEAVE);
    EXPECT_FALSE(help->IsVisible());

    SWindow* translate = Child(L"text_trans_tip");
    // The translate help is driven by direct calls on the dialog rather than by events.
    m_dlg->OnTranslateHelpHover();
    EXPECT_TRUE(translate->IsVisible());
    EXPECT_EQ(translate->GetWindowText().substr(0, 4), L"翻译结果");
    m_dlg->OnTranslateHelpLeave();
    EXPECT_FALSE(translate->IsVisible());
    Editor()->SetWindowText(L"字");
    m_dlg->ClearEditor();
    EXPECT_EQ(Editor()->GetText(), L"");
}

// ---- settings panel ----

TEST_F(TextPageTest, SlidersShowTheirLabelsAndReachTheRoleOffTheSingleVoicePage) {
    // The labels follow the same rules as VolumeLabel and SpeedFactorLabel: volume 14 shows "70"
    // and speed step 11 shows "1.5". The multi-voice and long-text pages also pass the value to
    // the role. Speed goes in percent, so step 11 becomes "speed 150" and step 6 "speed 100".
    struct Row {
        const wchar_t* feature;
        int page;
        const wchar_t* slider;
        int value;
        const wchar_t* label;
        const wchar_t* labelText;
        const char* roleCall;  // null: the role is not reached
    };
    const Row rows[] = {
        {CUIMain::kSingleVoiceButton, 0, L"slider_volume", 0, L"wnd_volume", L"1", nullptr},
        {CUIMain::kSingleVoiceButton, 0, L"slider_volume", 20, L"wnd_volume", L"100", nullptr},
        {CUIMain::kSingleVoiceButton, 0, L"slider_speed", 1, L"wnd_speed", L"0.5", nullptr},
        {CUIMain::kSingleVoiceButton, 0, L"slider_speed", 16, L"wnd_speed", L"2.0", nullptr},
        {CUIMain::kSingleVoiceButton, 0, L"slider_tone", -4, L"wnd_tone", L"-4", nullptr},
        {CUIMain::kMultiVoiceButton, 0, L"slider_volume", 14, L"wnd_volume", L"70", "volume 14"},
        {CUIMain::kMultiVoiceButton, 0, L"slider_speed", 11, L"wnd_speed", L"1.5", "speed 150"},
        {CUIMain::kMultiVoiceButton, 0, L"slider_tone", 3, L"wnd_tone", L"3", "tone 3"},
        {CUIMain::kLongTextButton, 2, L"slider_volume", 0, L"wnd_volume", L"1", "volume 0"},
        {CUIMain::kLongTextButton, 2, L"slider_speed", 6, L"wnd_speed", L"1.0", "speed 100"},
    };
    // The window is opened once, so each panel keeps the last value set on it. The getters at the
    // end depend on this: volume 0 and speed 6 on the long-text panel, and volume 20, speed 16 and
    // tone -4 on the text panel.
    OpenOn(CUIMain::kSingleVoiceButton);
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.slider) + " " + std::to_string(row.value));
        Click(row.feature);
        m_roles.calls.clear();
        Slide(row.page, row.slider, row.value);
        EXPECT_EQ(Text(row.page, row.label), row.labelText);
        if (row.roleCall)
            EXPECT_EQ(m_roles.calls, std::vector<std::string>{row.roleCall});
        else
            EXPECT_TRUE(m_roles.calls.empty());
    }
    // The labels read the same under a decimal-comma locale.
    {
        CScopedCommaLocale comma;
        // When no comma locale can be set, this part is skipped. It ends on the long-text page so
        // the getters below read that panel.
        if (comma.Active()) {
            Click(CUIMain::kSingleVoiceButton);
            Slide(0, L"slider_speed", 1);
            EXPECT_EQ(Text(0, L"wnd_speed"), L"0.5");
            Slide(0, L"slider_speed", 16);
            EXPECT_EQ(Text(0, L"wnd_speed"), L"2.0");
            Click(CUIMain::kLongTextButton);
        }
    }
    // What a run reads: the long-text page's panel while it is shown.
    EXPECT_EQ(m_dlg->GetVolume(), 0);
    EXPECT_EQ(m_dlg->GetSpeed(), 6);
    // Switching back makes the getters read the text panel again, with the values left by the
    // single-voice rows.
    Click(CUIMain::kSingleVoiceButton);
    EXPECT_EQ(m_dlg->GetVolume(), 20);
    EXPECT_EQ(m_dlg->GetSpeed(), 16);
    EXPECT_EQ(m_dlg->GetTone(), -4);
}

// Rows run in order on one window, so each delay starts where the last row left it. The text delay
// goes 0 (reduce at 0), then 2, then 12 presses capped at 9, then 8. The music delay goes 1, then
// 9, then 30 presses down to 0.
TEST_F(TextPageTest, DelaysStayWithinZeroToNine) {
    OpenOn(CUIMain::kSingleVoiceButton);
    struct Row {
        const wchar_t* button;
        int presses;
        const wchar_t* label;
        const wchar_t* after;
    };
    const Row rows[] = {{L"btn_txt_reduce", 1, L"wnd_txtdelay", L"0"}, {L"btn_txt_add", 2, L"wnd_txtdelay", L"2"},
                        {L"btn_txt_add", 12, L"wnd_txtdelay", L"9"},   {L"btn_txt_reduce", 1, L"wnd_txtdelay", L"8"},
                        {L"btn_bgm_add", 1, L"wnd_bgmdelay", L"1"},    {L"btn_bgm_add", 20, L"wnd_bgmdelay", L"9"},
                        {L"btn_bgm_reduce", 30, L"wnd_bgmdelay", L"0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.button) + " x" + std::to_string(row.presses));
        for (int i = 0; i < row.presses; ++i)
            Click(row.button);
        EXPECT_EQ(Text(0, row.label), row.after);
    }
}

TEST_F(TextPageTest, MusicControlsFollowTheCheckBoxOfTheirPage) {
    OpenOn(CUIMain::kSingleVoiceButton);
    const wchar_t* followers[] = {L"wnd_bgm", L"check_loop", L"wnd_loop", L"check_low", L"wnd=low"};
    for (int page : {0, 2}) {
        SCOPED_TRACE(page);
        Click(page == 0 ? CUIMain::kSingleVoiceButton : CUIMain::kLongTextButton);
        for (bool on : {true, false}) {
            SCOPED_TRACE(on);
            // The box is set to on before the click, and every expectation below is judged against
            // on.
            InPage(page, L"check_addbgm")->SetCheck(on);
            Click(L"check_addbgm");
            for (const wchar_t* name : followers)
                EXPECT_EQ(InPage(page, name)->IsDisabled(), !on) << platform::WideToUtf8(name);
            EXPECT_FALSE(InPage(page, L"check_addbgm")->IsDisabled());
            // Only the text panel has the two delay boxes that follow the music tick.
            if (page == 0)
                for (const wchar_t* name : {L"wnd_delay1", L"wnd_delay2"})
                    EXPECT_EQ(InPage(page, name)->IsDisabled(), !on) << platform::WideToUtf8(name);
            EXPECT_EQ(m_dlg->IsOptionChecked(L"check_addbgm"), on);
        }
        // The music volume pop-up opens and closes with its button.
        SWindow* popup = InPage(page, L"wnd_bgmvolume");
        Click(L"btn_bgmvolume");
        EXPECT_TRUE(popup->IsVisible());
        Slide(page, L"slider_bgm", 15);
        // Slider value 15 becomes a music volume of 1.5.
        EXPECT_DOUBLE_EQ(m_dlg->GetBgmVolume(), 1.5);
        Click(L"btn_bgmvolume");
        EXPECT_FALSE(popup->IsVisible());
        // The engine's music dialog ends in SetBgmPath, on the shown page's panel.
        Click(L"btn_addbgm");
        // File dialogs accumulate across both pages: one after page 0, two after page 2.
        EXPECT_EQ(m_dialogs.fileDialogs.size(), static_cast<size_t>(page == 0 ? 1 : 2));
        m_dlg->SetBgmPath(page == 0 ? L"/music/a.mp3" : L"/music/b.mp3");
    }
    // Each panel keeps its own music path, read by the feature's key.
    EXPECT_EQ(m_dlg->GetBgmPath(L"LONG_TEXT"), L"/music/b.mp3");
    EXPECT_EQ(m_dlg->GetBgmPath(L"TEXT"), L"/music/a.mp3");
}

// Reset puts the shown panel's sliders, labels, music settings, format and delays back to their
// defaults. The long-text panel also resets its anchor choice, while the text panel keeps its
// anchor and the long-text panel keeps its text delay. Only the multi-voice reset also calls
// ResetRoleSettings, once.
TEST_F(TextPageTest, ResetPutsTheShownPanelBackAndLeavesTheOtherAlone) {
    struct Row {
        const char* name;
        const wchar_t* feature;
        const wchar_t* button;
        int page;
        bool resetsRoles;
    };
    const Row rows[] = {{"single voice", CUIMain::kSingleVoiceButton, L"btn_initset", 0, false},
                        {"multi voice", CUIMain::kMultiVoiceButton, L"btn_initset", 0, true},
                        {"long text", CUIMain::kLongTextButton, L"btn_long_initset", 2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row opens a fresh window, then dirties both panels, so the untouched panel shows
        // whether the reset leaked.
        OpenOn(CUIMain::kSingleVoiceButton);
        for (int page : {0, 2}) {
            Slide(page, L"slider_volume", 3);
            Slide(page, L"slider_speed", 12);
            Slide(page, L"slider_tone", 7);
            InPage(page, L"check_addbgm")->SetCheck(true);
            InPage(page, L"check_loop")->SetCheck(true);
            InPage(page, L"edit_bgmpath")->SetWindowText(L"/music/x.mp3");
            dynamic_cast<SComboBase*>(InPage(page, L"cbx_format"))->SetCurSel(2);
            dynamic_cast<SComboBase*>(InPage(page, L"cbx_anchor"))->SetCurSel(3);
            InPage(page, L"wnd_txtdelay")->SetWindowText(L"4");
            InPage(page, L"wnd_bgmdelay")->SetWindowText(L"5");
        }
        Click(row.feature);
        m_roles.calls.clear();
        Click(row.button);
        // Page 0 and page 2 are the two panels; the one not reset is checked for the values set
        // above.
        const int other = row.page == 0 ? 2 : 0;
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InPage(row.page, L"slider_volume"))->GetValue(), 10);
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InPage(row.page, L"slider_speed"))->GetValue(), 6);
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InPage(row.page, L"slider_tone"))->GetValue(), 0);
        EXPECT_EQ(Text(row.page, L"wnd_volume"), L"50");
        EXPECT_EQ(Text(row.page, L"wnd_speed"), L"1.0");
        EXPECT_EQ(Text(row.page, L"wnd_tone"), L"0");
        EXPECT_EQ(Text(row.page, L"edit_bgmpath"), L"");
        EXPECT_FALSE(InPage(row.page, L"check_addbgm")->IsChecked());
        EXPECT_FALSE(InPage(row.page, L"check_loop")->IsChecked());
        EXPECT_TRUE(InPage(row.page, L"wnd_bgm")->IsDisabled());
        EXPECT_EQ(m_dlg->GetAudioFormat(), L"mp3");
        EXPECT_EQ(dynamic_cast<SComboBase*>(InPage(row.page, L"cbx_anchor"))->GetCurSel(), row.page == 2 ? 0 : 3);
        EXPECT_EQ(Text(row.page, L"wnd_txtdelay"), row.page == 0 ? L"0" : L"4");
        // The other panel keeps what it had, its delays included.
        EXPECT_EQ(dynamic_cast<SSliderBar*>(InPage(other, L"slider_volume"))->GetValue(), 3);
        EXPECT_TRUE(InPage(other, L"check_addbgm")->IsChecked());
        EXPECT_EQ(Text(other, L"wnd_txtdelay"), L"4");
        EXPECT_EQ(Text(other, L"wnd_bgmdelay"), L"5");
        EXPECT_EQ(m_roles.calls, row.resetsRoles ? std::vector<std::string>{"reset"} : std::vector<std::string>{});
        Close();
    }
}

// Leaving the single-voice page stores its sliders in the single-voice use, and coming back
// restores them. The multi-voice page moves the same sliders for its role without touching that
// store. The voice label joins the voice name and the display name with "-".
TEST_F(TextPageTest, SingleVoiceSlidersAreRememberedAndPutBack) {
    OpenOn(CUIMain::kSingleVoiceButton);
    CAnchorParam use = m_dlg->GetSingleVoiceUse();
    use.anchor.categoryType.voice_name = L"温柔女声";
    use.anchor.displayName = L"Orvane小云";
    m_dlg->SetSingleVoiceUse(use);
    Slide(0, L"slider_volume", 14);
    Slide(0, L"slider_speed", 11);
    Slide(0, L"slider_tone", -4);
    // Leaving the page remembers the sliders; the multi-voice page then moves them for its role.
    Click(CUIMain::kMultiVoiceButton);
    // Leaving stored 14, 11 and -4 from the sliders.
    const CAnchorParam remembered = m_dlg->GetSingleVoiceUse();
    EXPECT_EQ(remembered.volume, 14);
    EXPECT_EQ(remembered.speed, 11);
    EXPECT_EQ(remembered.tone, -4);
    Slide(0, L"slider_volume", 2);
    Slide(0, L"slider_speed", 3);
    Click(CUIMain::kSingleVoiceButton);
    EXPECT_EQ(m_dlg->GetVolume(), 14);
    EXPECT_EQ(m_dlg->GetSpeed(), 11);
    // Step 14 shows "70" and step 11 shows "1.5", the same label rules as while sliding.
    EXPECT_EQ(Text(0, L"wnd_volume"), L"70");
    EXPECT_EQ(Text(0, L"wnd_speed"), L"1.5");
    EXPECT_EQ(Text(0, L"wnd_tone"), L"-4");
    EXPECT_EQ(Text(0, L"wnd_anchortype"), L"温柔女声-Orvane小云");
    // Out of range (a speed still in percent) the defaults.
    use.volume = 21;
    use.speed = 100;
    use.tone = -11;
    m_dlg->SetSingleVoiceUse(use);
    Click(CUIMain::kMultiVoiceButton);
    // The use is set again after leaving, because leaving stores the sliders over the first set.
    // Only this second set is what coming back restores.
    m_dlg->SetSingleVoiceUse(use);
    Click(CUIMain::kSingleVoiceButton);
    EXPECT_EQ(m_dlg->GetVolume(), 10);
    EXPECT_EQ(m_dlg->GetSpeed(), 6);
    EXPECT_EQ(m_dlg->GetTone(), 0);
    EXPECT_EQ(Text(0, L"wnd_speed"), L"1.0");
    // Formats by selection.
    auto* format = dynamic_cast<SComboBase*>(InPage(0, L"cbx_format"));
    // The combo's indexes 0 to 3 map to these formats in this order.
    const wchar_t* formats[] = {L"mp3", L"m4a", L"wav", L"amr"};
    for (int i = 0; i < 4; ++i) {
        format->SetCurSel(i);
        EXPECT_EQ(m_dlg->GetAudioFormat(), formats[i]);
    }
}

// Screenshots of the text page and its settings panel are compared with reference pictures at
// scale 100 and 150. Each scale opens its own window.
TEST_F(TextPageTest, MatchesItsReferencePicturesWithMarkersAndWithMusicOnAndOff) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        // The scale is set before the window is made, so the window is laid out at that scale.
        m_backend.SetScale(scale);
        OpenOn(CUIMain::kSingleVoiceButton);
        CAnchorParam use = m_dlg->GetSingleVoiceUse();
        use.anchor.categoryType.voice_name = L"温柔女声";
        use.anchor.displayName = L"Orvane小云";
        m_dlg->SetSingleVoiceUse(use);
        m_dlg->SetVoiceLabel(use.anchor);
        Editor()->SetWindowText(L"今天早点睡觉[=jiao4]，明天还要早起。[1s]\n窗外下着小雨[0.5s]，屋里很安静。");
        // The caret at 8 is part of the picture, as is the pause pop-up opened by the hover below.
        Editor()->SetSel(8, 8);
        Fire(Child(L"btn_stop"), EVT_MOUSE_HOVER);
        const std::string suffix = "_" + std::to_string(scale);
        m_dlg->Paint();
        BitmapPtr page = m_backend.Capture(m_dlg->GetHwnd());
        ASSERT_TRUE(page);
        CheckAgainstReference(*page, "text_page_markers" + suffix);
        Fire(Child(L"btn_stop"), EVT_MOUSE_LEAVE);

        const CRect host = m_backend.GetRect(m_dlg->GetHwnd());
        CRect panel = InPage(0, L"wnd_text_right")->GetWindowRect();
        // The panel's rectangle is relative to the host window, so the host's origin is added
        // before composing.
        panel.OffsetRect(host.left, host.top);
        for (bool on : {true, false}) {
            InPage(0, L"check_addbgm")->SetCheck(on);
            Click(L"check_addbgm");
            m_dlg->SetBgmPath(on ? L"/home/user/音乐/轻音乐-清晨.mp3" : L"");
            if (on) {
                Click(L"btn_bgmvolume");
                // With music on, the picture shows the volume pop-up open, a text delay of 2 and a
                // music delay of 1.
                Click(L"btn_txt_add");
                Click(L"btn_txt_add");
                Click(L"btn_bgm_add");
            }
            BitmapPtr shot = ComposeWindowsIn(m_backend, panel, {m_dlg->GetHwnd()});
            ASSERT_TRUE(shot);
            CheckAgainstReference(*shot, std::string("settings_panel_music_") + (on ? "on" : "off") + suffix);
            // The pop-up is closed again so the music-off picture does not show it.
            if (on)
                Click(L"btn_bgmvolume");
        }
        Close();
    }
}

}  // namespace
}  // namespace SOUI
