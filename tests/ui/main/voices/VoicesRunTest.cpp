// The voices of the text pages used as a person uses them, through the real
// main window, the real voice picker and the engine, against the stand-ins of
// the web service (catalogue), the image host (pictures), the token host and
// the synthesis gateway, with trial listening played to an ALSA file device;
// then a quit and a second start on the same data folder.
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLMain.h"
#include "engine/CBLLTaskMgr.h"
#include "foundation/StrConvert.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/kit/controls/STileView.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CImageHostStandIn.h"
#include "tests/ui/kit/LoopScript.h"
#include "tests/ui/main/CTextRunStandIns.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "tests/ui/main/PickerTiles.h"
#include "tests/ui/main/SolidPng.h"
#include "ui/kit/EventCBSelChanging.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SDlgAnchors.h"
#include "ui/main/voices/SEmotionAdapter.h"

namespace SOUI {
namespace {

class VoicesRunTest : public MainDlgTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIns.IsRunning());
        m_run = std::make_unique<CTextRunStandIns>(m_standIns, m_home);
        ASSERT_TRUE(m_run->gateway);
        MakeCatalogue();
        // The engine plays through PortAudio's own library, to the run's ALSA file device.
        m_engine = std::make_unique<CBLLMain>(m_desktop.MakeServices(&m_dialogs, m_bllAccount.get()));
    }
    void TearDown() override {
        m_dlg.reset();
        m_engine.reset();
        m_run.reset();
    }

    void MakeCatalogue() {
        m_images = std::make_unique<CImageHostStandIn>(m_standIns.Server());
        m_images->AddPicture("/red.png", SolidPng(0xFFE05040), "image/png");
        m_images->AddPicture("/blue.png", SolidPng(0xFF3070E0), "image/png");
        const std::string red = m_images->Url("/red.png"), blue = m_images->Url("/blue.png");
        CWebServiceStandIn& web = m_standIns.WebService();
        web.SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"通用"},
            {"vc_id":2,"vc_group":1,"voice_name":"多情感"},
            {"vc_id":4,"vc_group":2,"voice_name":"男声"},
            {"vc_id":5,"vc_group":2,"voice_name":"女声"}])J");
        web.SetVoices(1, R"J([
            {"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","acoustic":"中文","head_img":")J" +
                             red +
                             R"J("},
            {"ah_id":12,"g_id":"430","anchor_name":"小刚(xiaogang)","acoustic":"粤语","head_img":")J" +
                             blue +
                             R"J("},
            {"ah_id":13,"g_id":"430","anchor_name":"艾琪(aiqi)","acoustic":"中文"}])J");
        web.SetVoices(2, R"J([
            {"ah_id":21,"g_id":"430","anchor_name":"知妙(zhimiao)","acoustic":"中文","head_img":")J" +
                             red +
                             R"J(","anchor_label":"开心,悲伤,温柔(gentle)"},
            {"ah_id":22,"g_id":"430","anchor_name":"知锋(zhifeng)","acoustic":"中文","head_img":")J" +
                             blue + R"J(","anchor_label":"开心,生气"}])J");
        web.SetVoices(4, R"J([{"ah_id":12,"g_id":"430","anchor_name":"小刚(xiaogang)"},
            {"ah_id":22,"g_id":"430","anchor_name":"知锋(zhifeng)"}])J");
        web.SetVoices(5, R"J([{"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)"},
            {"ah_id":13,"g_id":"430","anchor_name":"艾琪(aiqi)"},
            {"ah_id":21,"g_id":"430","anchor_name":"知妙(zhimiao)"}])J");
    }

    // The main window as the program makes it.
    void Open() {
        MakeMainDlg();
        ASSERT_TRUE(m_dlg);
        Drain();
    }
    // The multi-voice page with these roles added.
    void ShowRoles(const std::vector<CAnchorParam>& roles) {
        Click(CUIMain::kMultiVoiceButton);
        for (const CAnchorParam& role : roles)
            Roles()->AddRole(role);
        Roles()->NotifyDataChanged();
    }

    // The real picker opened by `open` (a click); `script` runs inside its modal run. A script
    // that fails half-way still ends the run.
    void InPicker(const std::function<void()>& open, const std::function<void(SDlgAnchors&)>& script) {
        bool ran = false;
        CLoopScript loop([&] {
            SDlgAnchors* picker = m_dlg->GetVoicePicker();
            ASSERT_NE(picker, nullptr);
            ran = true;
            script(*picker);
            if (picker->IsModal())
                picker->EndDialog(SDlgAnchors::kResult);
        });
        open();
        EXPECT_TRUE(ran);
        EXPECT_EQ(m_engine->GetVoicePickerOpen(), 0);
        Drain();
    }
    void InPicker(const wchar_t* button, const std::function<void(SDlgAnchors&)>& script) {
        InPicker([&] { Click(button); }, script);
    }

    static void Command(SWindow* window) {
        ASSERT_NE(window, nullptr);
        EventCmd evt(window);
        window->FireEvent(evt);
    }
    static void ClickTile(SDlgAnchors& d, int tile) {
        d.UpdateLayout();
        auto* view = d.FindChildByName2<STileView>(L"tv_thumb");
        SItemPanel* panel = view ? view->GetItemPanel(tile) : nullptr;
        ASSERT_NE(panel, nullptr);
        EventItemPanelClick click(panel);
        panel->FireEvent(click);
    }
    static SWindow* EmotionButton(SDlgAnchors& d, int index) {
        d.UpdateLayout();
        auto* list = d.FindChildByName2<SListViewExHor>(L"listEmotions");
        SWindow* panel = list ? list->GetItemPanel(index) : nullptr;
        return panel ? panel->FindChildByName(L"btnEmotionItem") : nullptr;
    }
    // Uses the voice of a category's tile as a click on its "使用" does.
    static void UseVoice(SDlgAnchors& d, int category, const wchar_t* name) {
        Command(d.FindChildByID(SDlgAnchors::kFirstCategoryId + category - 1));
        const std::vector<std::wstring> names = PickerTileNames(d);
        const auto found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end()) << platform::WideToUtf8(name);
        Command(PickerTileChild(d, static_cast<int>(found - names.begin()), L"btn_use"));
    }

    SListView* List() const { return dynamic_cast<SListView*>(Child(L"lv_anchors")); }
    SWindow* InRow(int row, const wchar_t* name) const {
        List()->EnsureVisible(row);
        m_dlg->Paint();
        SItemPanel* panel = List()->GetItemPanel(row);
        EXPECT_NE(panel, nullptr) << row;
        SWindow* found = panel ? panel->FindChildByName(name) : nullptr;
        EXPECT_NE(found, nullptr) << platform::WideToUtf8(name);
        return found;
    }
    void ClickInRow(int row, const wchar_t* name) {
        Command(InRow(row, name));
        m_dlg->Paint();
    }
    void SelectRow(int row) {
        InRow(row, L"wnd_panel");
        SItemPanel* panel = List()->GetItemPanel(row);
        ASSERT_NE(panel, nullptr);
        EventItemPanelClick click(panel);
        panel->FireEvent(click);
    }
    void TypeInRow(int row, const std::wstring& text) {
        auto* edit = dynamic_cast<SEdit*>(InRow(row, L"anchor_edit"));
        ASSERT_NE(edit, nullptr);
        const int end = static_cast<int>(edit->GetText().size());
        edit->SetSel(end, end);
        edit->SSendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
        Drain();
    }
    SWindow* InTextPanel(const wchar_t* name) const {
        auto* tab = dynamic_cast<STabCtrl*>(Child(L"tab_main"));
        SWindow* found = tab->GetItem(CUIMain::kTextPage)->FindChildByName(name);
        EXPECT_NE(found, nullptr) << platform::WideToUtf8(name);
        return found;
    }
    void SetSlider(const wchar_t* name, int value) {
        auto* slider = dynamic_cast<SSliderBar*>(InTextPanel(name));
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        EventSliderPos moved(slider);
        moved.pos = slider->GetValue();
        slider->FireEvent(moved);
    }
    std::vector<std::wstring> RoleNames() const {
        std::vector<std::wstring> names;
        for (const CAnchorParam& role : Roles()->GetRoles())
            names.push_back(role.anchor.displayName);
        return names;
    }
    CListAnchorsAdapter* Roles() const { return dynamic_cast<CListAnchorsAdapter*>(&m_dlg->GetRoleList()); }
    size_t Played() const {
        struct stat info {};
        return ::stat(m_home.File("played.raw").c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    }

    std::unique_ptr<CTextRunStandIns> m_run;  // the token host, the gateway and the ALSA file device
    std::unique_ptr<CImageHostStandIn> m_images;
};

TEST_F(VoicesRunTest, PickTryAndUseVoicesBuildRolesAndFindThemAgainAfterARestart) {
    Open();
    m_dlg->runPickers = true;

    // The single-voice page: a female "多情感" voice, one of its emotions tried, then used.
    Click(CUIMain::kSingleVoiceButton);
    InPicker(L"btn_replace", [&](SDlgAnchors& d) {
        Command(d.FindChildByID(SDlgAnchors::kFirstCategoryId + 2));  // 多情感
        EXPECT_EQ(PickerTileNames(d), (std::vector<std::wstring>{L"知妙", L"知锋"}));
        SWindow* male = d.FindChildByID(SDlgAnchors::kMaleId);
        ASSERT_NE(male, nullptr);
        male->SetCheck(false);
        Command(male);  // "女声" only
        ASSERT_EQ(PickerTileNames(d), std::vector<std::wstring>{L"知妙"});
        EXPECT_TRUE(RunLoopUntil([&] {
            auto* head = dynamic_cast<SImageWndEx*>(PickerTileChild(d, 0, L"img_head"));
            return head && head->GetLoadedBitmap();
        })) << "the tile's picture";
        ClickTile(d, 0);
        ASSERT_EQ(d.GetEmotionAdapter()->getCount(), 3);
        EXPECT_TRUE(d.FindChildByName(L"divAnchorEmotionList")->IsVisible());

        const size_t played = Played();
        Command(EmotionButton(d, 1));  // 悲伤
        // The engine reports the trial's start at once: the tile and the emotion show it.
        EXPECT_EQ(PickerTileText(d, 0, L"btn_try"), L"暂停");
        EXPECT_FALSE(d.GetEmotionAdapter()->IsIdle(1));
        ASSERT_TRUE(RunLoopUntil([&] { return d.GetThumAdapter()->IsIdle(0); })) << "the trial's end";
        EXPECT_EQ(PickerTileText(d, 0, L"btn_try"), L"试听");
        EXPECT_TRUE(d.GetEmotionAdapter()->IsIdle(1));
        EXPECT_GT(Played(), played);
        ASSERT_GE(m_run->gateway->TaskCount(), 1u);
        // The sample sentence, spoken with the emotion's markup, sentence by sentence.
        EXPECT_NE(m_run->gateway->Tasks().back().voice.find("zhimiao"), std::string::npos);
        EXPECT_NE(m_run->gateway->Tasks().back().text.find(R"(category="sad")"), std::string::npos);
        bool sample = false;
        for (const auto& task : m_run->gateway->Tasks())
            sample = sample || task.text.find("Tarvo") != std::string::npos;
        EXPECT_TRUE(sample);

        Command(d.FindChildByName(L"btn_bottom_use"));
    });
    EXPECT_EQ(m_dlg->GetSingleVoiceUse().anchor.displayName, L"知妙");
    EXPECT_EQ(m_dlg->GetSingleVoiceUse().emotion.labelText, L"悲伤");
    EXPECT_EQ(Child(L"wnd_anchortype")->GetWindowText(), L"多情感-知妙");

    // The multi-voice page: three roles, each with its voice, text and settings.
    Click(CUIMain::kMultiVoiceButton);
    const wchar_t* voices[] = {L"小云", L"小刚", L"艾琪"};
    for (const wchar_t* voice : voices)
        InPicker(L"btn_addanchor", [&](SDlgAnchors& d) { UseVoice(d, 5, voice); });
    ASSERT_EQ(RoleNames(), (std::vector<std::wstring>{L"小云", L"小刚", L"艾琪"}));
    const wchar_t* texts[] = {L"早上好。", L"收到[1s]，马上到。", L"好的。"};
    for (int row = 0; row < 3; ++row)
        TypeInRow(row, texts[row]);
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"14");
    // The second role gets its own volume, speed and tone, then a new voice; the first a tone.
    SelectRow(1);
    SetSlider(L"slider_volume", 14);

    SetSlider(L"slider_speed", 9);  // 130 percent
    SetSlider(L"slider_tone", -3);
    InPicker([&] { ClickInRow(1, L"btn_listCange"); }, [&](SDlgAnchors& d) { UseVoice(d, 3, L"知锋"); });
    SelectRow(0);
    SetSlider(L"slider_tone", 4);
    ASSERT_EQ(RoleNames(), (std::vector<std::wstring>{L"小云", L"知锋", L"艾琪"}));
    EXPECT_EQ(Roles()->GetRole(1).text, texts[1]);
    EXPECT_EQ(Roles()->GetRole(1).volume, 14);
    EXPECT_EQ(Roles()->GetRole(1).speed, 130);
    EXPECT_EQ(Roles()->GetRole(1).tone, -3);
    EXPECT_EQ(Roles()->GetRole(1).emotion.labelText, L"开心");

    // Move the first role down, remove the last (asked, answered yes), listen to the first row.
    ClickInRow(0, L"btn_down");
    EXPECT_EQ(RoleNames(), (std::vector<std::wstring>{L"知锋", L"小云", L"艾琪"}));
    ClickInRow(2, L"btn_list_remove");
    EXPECT_EQ(RoleNames(), (std::vector<std::wstring>{L"知锋", L"小云"}));
    const size_t tasks = m_run->gateway->TaskCount();
    const size_t played = Played();
    ClickInRow(0, L"btn_listen");
    EXPECT_EQ(Roles()->GetRole(0).listenCaption, L"停止试听");
    ASSERT_TRUE(RunLoopUntil([&] { return Roles()->GetRole(0).listenCaption == L"试听"; })) << "the role's trial";
    ASSERT_GT(m_run->gateway->TaskCount(), tasks);
    EXPECT_NE(m_run->gateway->Tasks().back().voice.find("zhifeng"), std::string::npos);
    EXPECT_NE(m_run->gateway->Tasks().back().text.find("马上到"), std::string::npos);
    EXPECT_GT(Played(), played);

    // Format, language and a folder of the user's own, then quit.
    dynamic_cast<SComboBase*>(InTextPanel(L"cbx_format"))->SetCurSel(3);  // amr
    Child(L"radio_zh")->SetCheck(false);
    Child(L"radio_eng")->SetCheck(true);
    Click(L"radio_eng");
    const std::string folder = m_home.File("mine");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    m_dialogs.fileDialogAnswers.push_back({platform::Utf8ToWide(folder)});
    auto* outputs = dynamic_cast<SComboBoxEx*>(InTextPanel(L"cbx_outdir"));
    ASSERT_NE(outputs, nullptr);
    EventCBSelChanging pick(outputs);
    pick.prevSel = outputs->GetCurSel();
    outputs->SetCurSel(1);
    pick.newSel = 1;
    outputs->FireEvent(pick);
    Drain();
    // The quit once the trial's task has gone: a quit during a run waits for its end.
    ASSERT_TRUE(RunLoopUntil([&] {
        return m_engine->GetState() == 0 && !m_engine->GetTaskMgr().IsBusy(true) &&
               m_engine->GetTaskMgr().GetTaskIds().empty();
    }));
    m_engine->Exit();
    m_dlg.reset();
    m_engine->SetMainWnd(nullptr);

    // The second start on the same data folder.
    NewEngine();
    Open();
    ASSERT_NE(Roles(), nullptr);
    ASSERT_EQ(RoleNames(), (std::vector<std::wstring>{L"知锋", L"小云"}));
    const CAnchorParam first = Roles()->GetRole(0), second = Roles()->GetRole(1);
    EXPECT_TRUE(first.text.empty());
    EXPECT_TRUE(second.text.empty());
    EXPECT_EQ(first.volume, 14);
    EXPECT_EQ(first.speed, 130);
    EXPECT_EQ(first.tone, -3);
    // The settings file keeps no emotion for the way back: the voices come back without one.
    EXPECT_TRUE(first.emotion.labelText.empty());
    EXPECT_EQ(second.tone, 4);
    EXPECT_EQ(second.speed, 100);
    EXPECT_EQ(m_dlg->GetSingleVoiceUse().anchor.displayName, L"知妙");
    EXPECT_TRUE(m_dlg->GetSingleVoiceUse().emotion.labelText.empty());
    EXPECT_EQ(dynamic_cast<SComboBase*>(InTextPanel(L"cbx_format"))->GetCurSel(), 3);
    EXPECT_TRUE(Child(L"radio_eng")->IsChecked());
    EXPECT_EQ(m_engine->GetRunSettings().m_recognitionLanguage, L"eng");
    EXPECT_EQ(m_engine->GetOutputFolder(), platform::Utf8ToWide(folder));
    EXPECT_EQ(
        dynamic_cast<SComboBoxEx*>(InTextPanel(L"cbx_outdir"))->GetLBText(0).rfind(platform::Utf8ToWide(folder), 0),
        0u);
    // The multi-voice page shows them, its count the empty texts'.
    Click(CUIMain::kMultiVoiceButton);
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"0");
}

// The count below the text shows the page's own text: the roles' total on the multi-voice page,
// the editor's again on the way back.
TEST_F(VoicesRunTest, TheCountFollowsThePageItIsShownOn) {
    Open();
    Click(CUIMain::kSingleVoiceButton);
    m_dlg->SetEditorText(L"你好[1s]世界", 0);
    Drain();
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"4");
    CAnchorParam role;
    role.anchor.displayName = L"小云";
    role.text = L"早上好，各位。";
    ShowRoles({role, role});
    m_dlg->SelectFirstRole();
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"14");
    Click(CUIMain::kSingleVoiceButton);
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"4");
    m_dlg->ClearEditor();
    Drain();
    Click(CUIMain::kMultiVoiceButton);
    Click(CUIMain::kSingleVoiceButton);
    EXPECT_EQ(Child(L"txt_count")->GetWindowText(), L"0");
}

// A role whose voice has no picture shows the neutral head; one with a picture shows it over
// the head; a row that changes to a voice without a picture shows the head again.
TEST_F(VoicesRunTest, ARoleWithoutAPictureShowsTheNeutralHead) {
    Open();
    CAnchorParam plain, pictured;
    plain.anchor.displayName = L"艾琪";
    pictured.anchor.displayName = L"小云";
    pictured.anchor.head_img = platform::Utf8ToWide(m_images->Url("/red.png"));
    ShowRoles({plain, pictured});
    auto head = [&](int row) { return dynamic_cast<SImageWndEx*>(InRow(row, L"img_list_head")); };
    // A pixel inside the circle above the head's face: the ring colour of the neutral head.
    auto ring = [&](int row) {
        m_dlg->Paint();
        BitmapPtr shot = m_backend.Capture(m_dlg->GetHwnd());
        const CRect r = head(row)->GetWindowRect();
        return shot ? shot->GetPixel(r.left + r.Width() / 2, r.top + r.Height() / 10 + 1) : 0u;
    };
    ASSERT_NE(head(0), nullptr);
    ASSERT_NE(head(0)->GetSkin(), nullptr);
    EXPECT_EQ(ring(0), 0xFFE3E7EDu);
    ASSERT_TRUE(RunLoopUntil([&] { return head(1)->GetLoadedBitmap() != nullptr; }));
    EXPECT_EQ(ring(1), 0xFFE05040u);

    Roles()->SetRoleVoice(plain.anchor, {}, 1);
    ASSERT_TRUE(RunLoopUntil([&] { return head(1)->GetLoadedBitmap() == nullptr; }));
    EXPECT_EQ(ring(1), 0xFFE3E7EDu);
    EXPECT_TRUE(m_log.empty()) << LogText();
}

}  // namespace
}  // namespace SOUI
