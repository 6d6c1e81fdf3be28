// The voice picker over the real main window and engine, the catalogue from
// the web-service stand-in and the voices' pictures from the image host.
// The engine's trial listening is recorded at the dialog's seam; "使用" is
// recorded and reaches the engine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CAnchorParam.h"
#include "engine/EmotionNames.h"
#include "foundation/SystemActions.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/STileView.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CImageHostStandIn.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "tests/ui/main/PickerTiles.h"
#include "tests/ui/main/SolidPng.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SDlgAnchors.h"
#include "ui/main/voices/SEmotionAdapter.h"

namespace SOUI {
namespace {

// The picker with the engine's trial listening recorded instead of started
// and the uses recorded on their way to the engine.
class CRecordingDlgAnchors : public SDlgAnchors {
public:
    using SDlgAnchors::SDlgAnchors;
    // One record per TryListenAnchor call, with its arguments kept as given.
    struct Trial {
        int id, source;
        CAnchorParam role;
    };
    struct Use {
        CDalAnchor voice;
        CAnchorLabel emotion;
        int mode, row;
    };
    std::vector<Trial> trials;
    std::vector<Use> uses;
    int stops = 0;

protected:
    // Records the request and reports success without starting any playback.
    int TryListenAnchor(int id, int source, const CAnchorParam& role) override {
        trials.push_back({id, source, role});
        return 1;
    }
    // Counts stop requests so a test can tell a stop from a new trial.
    void StopTryListen() override { ++stops; }
    // Forwards to the base after recording, so the engine and the main window still receive the
    // use.
    void UseAnchor(const CDalAnchor& voice, const CAnchorLabel& emotion, int mode, int row) override {
        uses.push_back({voice, emotion, mode, row});
        SDlgAnchors::UseAnchor(voice, emotion, mode, row);
    }
};

using Picker = Scripted<CRecordingDlgAnchors>;

// The catalogue has five types. Types 1 to 3 are categories whose voices carry pictures. Types 4
// and 5 are gender lists that repeat voice ids from the other types without pictures. The category
// tests rely on these overlaps: Emily is in the female list and Harry in the male list.
class DlgAnchorsTest : public MainDlgTest {
protected:
    DlgAnchorsTest() {
        // The probe reports the network as available, so the picker loads the catalogue.
        SetNetworkProbe([] { return true; });
        m_images = std::make_unique<CImageHostStandIn>(m_standIns.Server());
        m_images->AddPicture("/red.png", SolidPng(0xFFE05040), "image/png");
        m_images->AddPicture("/blue.png", SolidPng(0xFF3070E0), "image/png");
        m_images->AddPicture("/green.png", SolidPng(0xFF30A060), "image/png");
        const std::string red = m_images->Url("/red.png"), blue = m_images->Url("/blue.png"),
                          green = m_images->Url("/green.png");
        CWebServiceStandIn& web = m_standIns.WebService();
        web.SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"通用"},
            {"vc_id":2,"vc_group":1,"voice_name":"多情感"},
            {"vc_id":3,"vc_group":1,"voice_name":"英语"},
            {"vc_id":4,"vc_group":2,"voice_name":"男声"},
            {"vc_id":5,"vc_group":2,"voice_name":"女声"}])J");
        web.SetVoices(1, R"J([
            {"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","acoustic":"中文普通话","head_img":")J" +
                             red + R"J("},
            {"ah_id":12,"g_id":"430","anchor_name":"小刚(xiaogang)","acoustic":"粤语","head_img":")J" +
                             blue + R"J("}])J");
        web.SetVoices(2, R"J([
            {"ah_id":21,"g_id":"430","anchor_name":"知妙(zhimiao)","acoustic":"中文","head_img":")J" +
                             green +
                             R"J(","anchor_label":"开心,悲伤,温柔(gentle),神秘(mystery)"},
            {"ah_id":22,"g_id":"430","anchor_name":"知甜(zhitian)","acoustic":"中英文","head_img":")J" +
                             blue + R"J(","anchor_label":"开心,生气,害怕,客服(customer-service)"}])J");
        web.SetVoices(3, R"J([
            {"ah_id":31,"g_id":"430","anchor_name":"Emily(emily)","acoustic":"美式英语","head_img":")J" +
                             red + R"J("},
            {"ah_id":32,"g_id":"430","anchor_name":"Harry(harry)","acoustic":"","head_img":")J" +
                             blue + R"J("}])J");
        web.SetVoices(4, R"J([
            {"ah_id":12,"g_id":"430","anchor_name":"小刚(xiaogang)","acoustic":"粤语"},
            {"ah_id":32,"g_id":"430","anchor_name":"Harry(harry)","acoustic":""}])J");
        web.SetVoices(5, R"J([
            {"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","acoustic":"中文普通话"},
            {"ah_id":21,"g_id":"430","anchor_name":"知妙(zhimiao)","acoustic":"中文"},
            {"ah_id":31,"g_id":"430","anchor_name":"Emily(emily)","acoustic":"美式英语"}])J");
    }
    // Clears the probe so later tests do not inherit this fixture's answer.
    ~DlgAnchorsTest() override { SetNetworkProbe({}); }

    // The main window made as the program makes it, then the picker over it;
    // `script` runs inside the picker's modal loop.
    INT_PTR Run(int mode, int row, const std::function<void(Picker&)>& script) {
        // The main window is built once per fixture object and reused by every Run in a loop;
        // Drain lets its startup work finish first.
        if (!m_dlg) {
            MakeMainDlg();
            Drain();
        }
        EXPECT_TRUE(m_dlg) << LogText();
        if (!m_dlg)
            return -1;
        // A fresh picker each call replaces the previous one, so after Run m_picker holds only the
        // last run's trials and uses.
        m_picker = std::make_unique<Picker>(*m_engine);
        m_picker->SetMode(mode);
        m_picker->SetRoleIndex(row);
        m_picker->script = script;
        // Marks the picker open; tests check that it drops back to 0 once the picker closes.
        m_engine->SetVoicePickerOpen(1);
        return m_picker->DoModal(m_dlg->GetHwnd());
    }

    // Sends the command event a click would send. On a null window the ASSERT returns from this
    // helper and fails the test.
    static void Command(Picker& d, SWindow* window) {
        ASSERT_NE(window, nullptr);
        EventCmd evt(window);
        window->FireEvent(evt);
    }
    static void ClickCategory(Picker& d, int category) {
        // Categories are numbered from 1, so category 1 maps to kFirstCategoryId and category 9 to
        // kFirstCategoryId + 8.
        Command(d, d.FindChildByID(SDlgAnchors::kFirstCategoryId + category - 1));
    }
    // A gender box toggled as a click toggles it.
    static void ToggleGender(Picker& d, int id) {
        SWindow* box = d.FindChildByID(id);
        ASSERT_NE(box, nullptr);
        // The check flips before the command is sent, because the handler reads the box's new
        // state.
        box->SetCheck(!box->IsChecked());
        Command(d, box);
    }
    static int TileOf(Picker& d, const wchar_t* name) {
        // Searches by display name and returns -1 when the current category has no such voice.
        for (int i = 0; i < d.GetThumAdapter()->getCount(); ++i)
            if (d.GetThumAdapter()->GetVoice(i).displayName == name)
                return i;
        return -1;
    }
    // Clicks an emotion's button in the emotion row.
    static void ClickEmotion(Picker& d, int index) {
        // Lay out first so that the emotion list has created its item panels; a missing panel or
        // button fails inside Command.
        d.UpdateLayout();
        auto* list = d.FindChildByName2<SListViewExHor>(L"listEmotions");
        SWindow* panel = list ? list->GetItemPanel(index) : nullptr;
        Command(d, panel ? panel->FindChildByName(L"btnEmotionItem") : nullptr);
    }

    std::unique_ptr<CImageHostStandIn> m_images;
    std::unique_ptr<Picker> m_picker;
};

TEST_F(DlgAnchorsTest, CategoryAndGenderChooseTheCatalogueKey) {
    struct Row {
        int category, mask;
        const wchar_t* key;
    } rows[] = {
        {1, 3, L"全部"}, {3, 3, L"多情感"}, {9, 3, L"英语"}, {9, 2, L"英语,女声"}, {9, 1, L"英语,男声"},
        {5, 0, L""},     {11, 3, L"方言"},  {0, 3, L""},     {12, 3, L""},         {2, 2, L"热门,女声"},
    };
    for (const Row& row : rows) {
        // Labels each case as category*10+mask, so category 9 with mask 2 shows as 92.
        SCOPED_TRACE(row.category * 10 + row.mask);
        EXPECT_EQ(SDlgAnchors::CategoryKey(row.category, row.mask), row.key);
    }
}

TEST_F(DlgAnchorsTest, SampleSentenceFollowsTheDescription) {
    struct Row {
        const wchar_t* acoustic;
        bool chinese;
    } rows[] = {{L"中文", true},     {L"中英文混合", true}, {L"粤语", true}, {L"粤英文", true},
                {L"通用场景", true}, {L"美式英语", false},  {L"", false},    {L"日语", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.acoustic));
        EXPECT_EQ(SDlgAnchors::SampleSentence(row.acoustic),
                  row.chinese ? SDlgAnchors::kChineseSample : SDlgAnchors::kEnglishSample);
    }
}

TEST_F(DlgAnchorsTest, TrialIdPacksEmotionOverTile) {
    struct Row {
        int tile, emotion;
        unsigned id;
    } rows[] = {{0, -1, 0xFFFF0000u},
                {3, -1, 0xFFFF0003u},
                {2, 0, 0x00000002u},
                {1, 5, 0x00050001u},
                {0xFFFF, 0xFFFF, 0xFFFFFFFFu}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tile * 100 + row.emotion);
        EXPECT_EQ(static_cast<unsigned>(SDlgAnchors::TrialId(row.tile, row.emotion)), row.id);
    }
}

TEST_F(DlgAnchorsTest, CategoriesAndGendersFilterTheTiles) {
    std::vector<std::vector<std::wstring>> seen;
    EXPECT_EQ(Run(2, -1,
                  [&](Picker& d) {
                      // Category 5 shows type 1's voices. Category 9 shows type 3's voices (key
                      // 英语). Clearing male keeps only voices also in the female list (Emily),
                      // clearing female as well leaves none, and setting male again leaves Harry.
                      ClickCategory(d, 5);  // 通用
                      seen.push_back(PickerTileNames(d));
                      ClickCategory(d, 9);  // 英文 -> 英语
                      seen.push_back(PickerTileNames(d));
                      ToggleGender(d, SDlgAnchors::kMaleId);  // female only
                      seen.push_back(PickerTileNames(d));
                      ToggleGender(d, SDlgAnchors::kFemaleId);  // none
                      seen.push_back(PickerTileNames(d));
                      ToggleGender(d, SDlgAnchors::kMaleId);  // male only
                      seen.push_back(PickerTileNames(d));
                      // Closing returns kResult and clears the picker-open flag checked below.
                      Command(d, d.FindChildByName(L"btn_close"));
                  }),
              SDlgAnchors::kResult);
    const std::vector<std::vector<std::wstring>> expected = {
        {L"小云", L"小刚"}, {L"Emily", L"Harry"}, {L"Emily"}, {}, {L"Harry"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(m_engine->GetVoicePickerOpen(), 0);
}

TEST_F(DlgAnchorsTest, TrialsCarryThePackedIdAndTheSample) {
    EXPECT_EQ(Run(2, -1,
                  [&](Picker& d) {
                      ClickCategory(d, 5);
                      const int tile = TileOf(d, L"小刚");
                      ASSERT_GE(tile, 0);
                      // 小刚 is tile 1 of category 5 and has no emotion, so its id is 0xFFFF0001.
                      // Its description 粤语 selects the Chinese sample.
                      d.OnTryListen(tile, true);
                      ClickCategory(d, 9);
                      const int harry = TileOf(d, L"Harry");
                      ASSERT_GE(harry, 0);
                      Command(d, PickerTileChild(d, harry, L"btn_try"));
                      // The engine reports the start: the tile reads "暂停"; its click stops only.
                      d.SetListenState(harry, -1, false);
                      EXPECT_EQ(PickerTileText(d, harry, L"btn_try"), L"暂停");
                      const size_t trials = d.trials.size();
                      const int stops = d.stops;
                      Command(d, PickerTileChild(d, harry, L"btn_try"));
                      EXPECT_EQ(d.trials.size(), trials);
                      EXPECT_GT(d.stops, stops);
                      // Back to idle, the button text returns to "试听".
                      d.SetListenState(harry, -1, true);
                      EXPECT_EQ(PickerTileText(d, harry, L"btn_try"), L"试听");
                      d.EndDialog(8);
                  }),
              8);
    ASSERT_EQ(m_picker->trials.size(), 2u);
    EXPECT_EQ(static_cast<unsigned>(m_picker->trials[0].id), 0xFFFF0001u);
    EXPECT_EQ(m_picker->trials[0].source, SDlgAnchors::kTrialSourceTile);
    EXPECT_EQ(m_picker->trials[0].role.text, SDlgAnchors::kChineseSample);  // 粤语
    EXPECT_EQ(m_picker->trials[0].role.anchor.displayName, L"小刚");
    // A trial from a tile carries volume 10, speed 100 and tone 0.
    EXPECT_EQ(m_picker->trials[0].role.volume, 10);
    EXPECT_EQ(m_picker->trials[0].role.speed, 100);
    EXPECT_EQ(m_picker->trials[0].role.tone, 0);
    EXPECT_EQ(m_picker->trials[1].role.text, SDlgAnchors::kEnglishSample);  // no description
    // Harry is also tile 1 in its category, so both trials pack to the same id although they are
    // different voices.
    EXPECT_EQ(static_cast<unsigned>(m_picker->trials[1].id), 0xFFFF0001u);
}

TEST_F(DlgAnchorsTest, AMultiEmotionVoiceShowsItsEmotionsAndTriesThem) {
    EXPECT_EQ(Run(2, -1,
                  [&](Picker& d) {
                      ClickCategory(d, 3);
                      // 知妙 is the first voice of category 3. Its four labels become four emotions,
                      // and the first is selected on selection.
                      ASSERT_EQ(TileOf(d, L"知妙"), 0);
                      d.GetThumAdapter()->SelectTile(0);
                      EXPECT_TRUE(d.FindChildByName(L"divAnchorEmotionList")->IsVisible());
                      SEmotionAdapter* emotions = d.GetEmotionAdapter();
                      ASSERT_EQ(emotions->getCount(), 4);
                      EXPECT_EQ(emotions->GetSelected(), 0);
                      // Clicking emotion 2 starts a trial with id 2<<16 | 0 (emotion 2 over tile
                      // 0). The label 温柔(gentle) gives the category "gentle".
                      ClickEmotion(d, 2);
                      // Leaving the category hides the emotion row and empties its adapter.
                      ClickCategory(d, 5);  // another category hides the row
                      EXPECT_FALSE(d.FindChildByName(L"divAnchorEmotionList")->IsVisible());
                      EXPECT_EQ(d.GetEmotionAdapter()->getCount(), 0);
                      d.EndDialog(8);
                  }),
              8);
    ASSERT_EQ(m_picker->trials.size(), 1u);
    EXPECT_EQ(m_picker->trials[0].id, 2 << 16 | 0);
    EXPECT_EQ(m_picker->trials[0].source, SDlgAnchors::kTrialSourceEmotion);
    EXPECT_EQ(m_picker->trials[0].role.emotion.category, L"gentle");
    EXPECT_EQ(m_picker->trials[0].role.text, SDlgAnchors::kChineseSample);
}

TEST_F(DlgAnchorsTest, EmotionSkinsByCategoryWithANeutralOneForTheUnknown) {
    Run(2, -1, [&](Picker& d) {
        struct Row {
            const wchar_t* category;
            bool playing;
            const wchar_t* skin;
        } rows[] = {{L"happy", false, L"skin_btn_anchor_emotion_happy_0"},
                    {L"customer-service", true, L"skin_btn_anchor_emotion_customer-service_1"},
                    {L"mystery", false, L"skin_btn_anchor_emotion_other_0"},
                    {L"", true, L"skin_btn_anchor_emotion_other_1"}};
        for (const Row& row : rows) {
            SCOPED_TRACE(platform::WideToUtf8(row.skin));
            EXPECT_EQ(SEmotionAdapter::SkinName(row.category, row.playing), row.skin);
        }
        // Every name in the English-to-Chinese table appears in its own skin name, whether playing
        // or not.
        for (const auto& [en, cn] : EmotionNamesEnToCn()) {
            SCOPED_TRACE(platform::WideToUtf8(en));
            for (bool playing : {false, true})
                EXPECT_NE(SEmotionAdapter::SkinName(en, playing).find(en), std::wstring::npos);
        }
        d.EndDialog(8);
    });
}

TEST_F(DlgAnchorsTest, UseTakesTheSelectedTheFirstOrNoEmotion) {
    struct Row {
        const char* name;
        int category;
        const wchar_t* voice;
        int emotionClick;  // -1: none
        const wchar_t* emotion;
    } rows[] = {
        {"selected", 3, L"知妙", 1, L"悲伤"}, {"first", 3, L"知妙", -1, L"开心"}, {"none", 5, L"小云", -1, L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(2, -1,
                      [&](Picker& d) {
                          ClickCategory(d, row.category);
                          const int tile = TileOf(d, row.voice);
                          ASSERT_GE(tile, 0);
                          d.GetThumAdapter()->SelectTile(tile);
                          if (row.emotionClick >= 0)
                              ClickEmotion(d, row.emotionClick);
                          // The tile's own use button ends the picker with kResult.
                          Command(d, PickerTileChild(d, tile, L"btn_use"));
                      }),
                  SDlgAnchors::kResult);
        ASSERT_EQ(m_picker->uses.size(), 1u);
        EXPECT_EQ(m_picker->uses[0].voice.displayName, row.voice);
        EXPECT_EQ(m_picker->uses[0].emotion.labelText, row.emotion);
        EXPECT_EQ(m_engine->GetVoicePickerOpen(), 0);
    }
}

// Without a selected tile, the bottom use button neither records a use nor closes the picker.
TEST_F(DlgAnchorsTest, BottomUseWithoutATileDoesNothing) {
    bool stillOpen = false;
    EXPECT_EQ(Run(2, -1,
                  [&](Picker& d) {
                      Command(d, d.FindChildByName(L"btn_bottom_use"));
                      stillOpen = d.IsModal();
                      d.EndDialog(8);
                  }),
              8);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(m_picker->uses.empty());
}

TEST_F(DlgAnchorsTest, ModesReachTheEngine) {
    struct Row {
        int mode, row;
    } rows[] = {{0, -1}, {1, 0}, {2, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(Run(row.mode, row.row,
                      [&](Picker& d) {
                          ClickCategory(d, 3);
                          d.GetThumAdapter()->SelectTile(0);
                          // Index 3 of 知妙's emotions is 神秘(mystery).
                          ClickEmotion(d, 3);
                          Command(d, d.FindChildByName(L"btn_bottom_use"));
                      }),
                  SDlgAnchors::kResult);
        ASSERT_EQ(m_picker->uses.size(), 1u);
        EXPECT_EQ(m_picker->uses[0].mode, row.mode);
        EXPECT_EQ(m_picker->uses[0].row, row.row);
        EXPECT_EQ(m_picker->uses[0].emotion.labelText, L"神秘");
    }
    // Mode 2 set the single-voice page's voice.
    EXPECT_EQ(m_dlg->GetSingleVoiceUse().anchor.displayName, L"知妙");
    EXPECT_EQ(m_dlg->GetSingleVoiceUse().emotion.labelText, L"神秘");
}

TEST_F(DlgAnchorsTest, MatchesItsReferencePicturesAtTwoScales) {
    for (int scale : {100, 150}) {
        const std::string name = "dlg_anchors_" + std::to_string(scale);
        SCOPED_TRACE(name);
        m_backend.SetScale(scale);
        Run(2, -1, [&](Picker& d) {
            ClickCategory(d, 3);
            d.GetThumAdapter()->SelectTile(0);
            // Tile 0 is shown with emotion 1 playing, so that state is part of the reference
            // picture.
            d.SetListenState(0, 1, false);
            // Every visible picture arrives before the shot.
            EXPECT_TRUE(RunLoopUntil([&] {
                d.UpdateLayout();
                auto* view = d.FindChildByName2<STileView>(L"tv_thumb");
                for (int tile = 0; tile < d.GetThumAdapter()->getCount(); ++tile) {
                    SWindow* panel = view->GetItemPanel(tile);
                    auto* head = panel ? panel->FindChildByName2<SImageWndEx>(L"img_head") : nullptr;
                    if (head && !head->GetLoadedBitmap())
                        return false;
                }
                return true;
            }));
            d.Paint();
            BitmapPtr shot = m_backend.Capture(d.GetHwnd());
            ASSERT_TRUE(shot);
            CheckAgainstReference(*shot, name);
            d.EndDialog(8);
        });
    }
}

}  // namespace
}  // namespace SOUI

namespace SOUI {
namespace {

// Builds the role row from the part_anchors layout inside a 600x220 probe window on the main
// window, then checks its panel height and that its controls exist.
TEST_F(DlgAnchorsTest, RoleRowLayoutHoldsItsControls) {
    MakeMainDlg();
    ASSERT_TRUE(m_dlg);
    SWindow* holder = m_dlg.get();
    SWindow* row = holder->CreateChildren(
        LR"(<window name="row_probe" pos="0,0" size="600,220"><include src="LAYOUT:part_anchors"/></window>)");
    ASSERT_NE(row, nullptr) << LogText();
    m_dlg->UpdateLayout();
    SWindow* panel = row->FindChildByName(L"wnd_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWindowRect().Height(), 200);
    for (const wchar_t* name : {L"anchor_edit", L"btn_listCange", L"img_list_head", L"anchor_name", L"btn_up",
                                L"btn_down", L"btn_listen", L"btn_list_remove"}) {
        SCOPED_TRACE(platform::WideToUtf8(name));
        EXPECT_NE(row->FindChildByName(name), nullptr);
    }
    EXPECT_NE(row->FindChildByName2<SImageWndEx>(L"img_list_head"), nullptr);
    EXPECT_EQ(row->FindChildByName(L"btn_listen")->GetWindowText(), L"试听");
    EXPECT_EQ(row->FindChildByName(L"btn_listCange")->GetToolTipText(), L"更换主播");
}

}  // namespace
}  // namespace SOUI

namespace SOUI {
namespace {

TEST_F(DlgAnchorsTest, ReselectingTheListeningVoiceShowsItsPlayingEmotion) {
    Run(2, -1, [&](Picker& d) {
        ClickCategory(d, 3);
        d.GetThumAdapter()->SelectTile(0);
        // Tile 0 starts playing with emotion 2.
        d.SetListenState(0, 2, false);
        // Selecting tile 1 shows its own emotions, with the first selected and index 2 idle.
        d.GetThumAdapter()->SelectTile(1);  // another voice: its own emotions, none playing
        EXPECT_EQ(d.GetEmotionAdapter()->GetSelected(), 0);
        EXPECT_TRUE(d.GetEmotionAdapter()->IsIdle(2));
        // Reselecting tile 0 restores its playing emotion as the selection, and both the emotion
        // and the tile show as busy until the idle report below.
        d.GetThumAdapter()->SelectTile(0);
        EXPECT_EQ(d.GetEmotionAdapter()->GetSelected(), 2);
        EXPECT_FALSE(d.GetEmotionAdapter()->IsIdle(2));
        EXPECT_FALSE(d.GetThumAdapter()->IsIdle(0));
        d.SetListenState(0, 2, true);
        EXPECT_TRUE(d.GetEmotionAdapter()->IsIdle(2));
        EXPECT_TRUE(d.GetThumAdapter()->IsIdle(0));
        // Indexes outside the lists are ignored.
        d.SetListenState(7, 9, false);
        d.SetListenState(-1, -1, true);
        d.EndDialog(8);
    });
}

TEST_F(DlgAnchorsTest, UseOnAnotherTileTakesThatVoicesOwnEmotion) {
    EXPECT_EQ(Run(0, -1,
                  [&](Picker& d) {
                      ClickCategory(d, 3);
                      // The emotion clicked for 知妙 does not carry over: using 知甜 (tile 1) takes
                      // 知甜's first label, 开心.
                      d.GetThumAdapter()->SelectTile(0);  // 知妙's emotions in the row
                      ClickEmotion(d, 2);
                      d.OnUseVoice(1);  // 知甜's own "使用"
                  }),
              SDlgAnchors::kResult);
    ASSERT_EQ(m_picker->uses.size(), 1u);
    EXPECT_EQ(m_picker->uses[0].voice.displayName, L"知甜");
    EXPECT_EQ(m_picker->uses[0].emotion.labelText, L"开心");
}

TEST_F(DlgAnchorsTest, AnUnknownCategoryShowsTheNeutralSkinOnARecycledButton) {
    Run(2, -1, [&](Picker& d) {
        ClickCategory(d, 3);
        d.GetThumAdapter()->SelectTile(0);
        d.UpdateLayout();
        auto* list = d.FindChildByName2<SListViewExHor>(L"listEmotions");
        ASSERT_NE(list, nullptr);
        // 神秘's category is unknown, so its button gets the neutral skin, which must differ from
        // the happy button's skin. Its text and tooltip still show the Chinese label.
        SWindow* mystery = list->GetItemPanel(3) ? list->GetItemPanel(3)->FindChildByName(L"btnEmotionItem") : nullptr;
        ASSERT_NE(mystery, nullptr);
        ASSERT_NE(mystery->GetSkin(), nullptr);
        SWindow* happy = list->GetItemPanel(0)->FindChildByName(L"btnEmotionItem");
        EXPECT_NE(mystery->GetSkin(), happy->GetSkin());
        EXPECT_EQ(mystery->GetToolTipText(), L"神秘");
        EXPECT_EQ(mystery->GetWindowText(), L"神秘");
        d.EndDialog(8);
    });
    // An empty log shows that no skin lookup or layout step reported an error.
    EXPECT_TRUE(m_log.empty()) << LogText();
}

}  // namespace
}  // namespace SOUI
