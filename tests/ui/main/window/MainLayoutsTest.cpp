// The main window's layouts built from the program's resources, with the
// program's controls and the stand-ins of the later ones: every layout builds
// without a debug line, every control the page logic and the bars look for
// is there, and the window is painted on each feature at 100 and 150
// percent. With TVC_UI_MAIN_SHOTS set to a folder the pictures are written
// there as PNG for a person to look at.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/controls/SMenuEx.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/kit/render/CKitBitmap.h"
#include "resources/NamedIds.h"
#include "resources/UiResIndex.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/main/bars/CaptionMessages.h"

namespace SOUI {
namespace {

class MainLayoutsTest : public MainWindowTest {};

// Each layout is loaded alone into a bare SDlgBaseWnd, so any debug line it causes is tied to the
// one layout named in the trace rather than to the assembled window.
TEST_F(MainLayoutsTest, EveryLayoutOfTheMainWindowBuildsWithoutADebugLine) {
    const std::wstring layouts[] = {
        UIRES.LAYOUT.XML_MAINWND,           UIRES.LAYOUT.part_text2audio, UIRES.LAYOUT.part_voice2text,
        UIRES.LAYOUT.part_longtext,         UIRES.LAYOUT.XML_SET,         UIRES.LAYOUTGLOBAL.part_main_caption,
        UIRES.LAYOUTGLOBAL.part_main_bottom};
    for (const std::wstring& layout : layouts) {
        SCOPED_TRACE(platform::WideToUtf8(layout));
        // The log is cleared per layout so lines from an earlier layout cannot fail a later one.
        m_log.clear();
        SDlgBaseWnd host(layout);
        // A null handle from Create means the layout did not build. ASSERT ends the test there,
        // since showing and painting it could tell nothing more.
        ASSERT_NE(host.Create(nullptr, 0, 0, 1020, 670), nullptr);
        host.ShowWindow(SW_SHOW);
        // Painting runs the skins and the drawing code, so problems that appear only at draw time
        // also reach m_log.
        host.Paint();
        EXPECT_TRUE(m_log.empty()) << LogText();
    }
    // m_log is not cleared before the menu loads, so a line left by the last layout would also
    // fail the check after it.
    SMenuEx menu;
    EXPECT_TRUE(menu.LoadMenu(UIRES.SMENUEX.menu));
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(MainLayoutsTest, ControlsThePageLogicAndTheBarsLookForAreThere) {
    // The log is checked before any name is looked up, so a layout that failed to parse can be
    // told apart from a single missing control.
    BuildMainWindow(Fakes());
    EXPECT_TRUE(m_log.empty()) << LogText();
    // Every entry but one is a member of the resources' name table; one is a literal string.
    // EXPECT rather than ASSERT lets the loop report every missing name in one run.
    const wchar_t* names[] = {R::name.part_caption,
                              R::name.part_bottom,
                              R::name.tab_main,
                              R::name.bkgnd_hm,
                              R::name.btn_text2audio_one,
                              R::name.btn_text2audio_more,
                              R::name.btn_longtext,
                              R::name.btn_audio2text,
                              R::name.btn_video2text,
                              R::name.tab_anchor,
                              R::name.tab_voice,
                              R::name.tab_long,
                              R::name.wnd_stop,
                              R::name.txt_count,
                              R::name.edit_one,
                              R::name.text_tip,
                              R::name.btn_pinyin,
                              R::name.btn_help_pixel,
                              R::name.text_helpinfo,
                              R::name.btn_stop,
                              R::name.wnd_all_stop,
                              R::name.btn_sec05,
                              R::name.btn_sec1,
                              R::name.btn_sec2,
                              R::name.btn_sec3,
                              R::name.btn_sec5,
                              R::name.btn_delete_text,
                              R::name.btn_trylisten,
                              R::name.btn_convert,
                              R::name.btn_addanchor,
                              R::name.lv_anchors,
                              R::name.wnd_txtdelay,
                              R::name.wnd_bgmdelay,
                              R::name.btn_long_listen,
                              R::name.lv_voice,
                              R::name.lv_longtext,
                              R::name.wnd_anchortype,
                              R::name.btn_startvoice,
                              R::name.btn_long_convert,
                              R::name.btn_addfile,
                              R::name.btn_addfolder,
                              R::name.btn_delete,
                              R::name.btn_audio_addfile,
                              R::name.btn_video_addfile,
                              R::name.btn_long_addfile,
                              R::name.btn_long_initset,
                              R::name.btn_initset,
                              R::name.radio_zh,
                              R::name.radio_eng,
                              R::name.radio_txt,
                              R::name.radio_doc,
                              R::name.radio_docx,
                              R::name.cbx_voice_outdir,
                              R::name.btn_voice_open,
                              R::name.cbx_outdir,
                              R::name.btn_text_open,
                              R::name.cbx_anchor,
                              R::name.cbx_format,
                              R::name.slider_volume,
                              R::name.slider_speed,
                              R::name.slider_tone,
                              R::name.slider_bgm,
                              R::name.wnd_bgmvolume,
                              R::name.check_addbgm,
                              R::name.wnd_bgm,
                              R::name.edit_bgmpath,
                              R::name.btn_bgmvolume,
                              R::name.btn_addbgm,
                              R::name.check_loop,
                              R::name.wnd_loop,
                              R::name.check_low,
                              L"wnd=low",
                              R::name.wnd_delay1,
                              R::name.wnd_delay2,
                              R::name.btn_txt_reduce,
                              R::name.btn_txt_add,
                              R::name.btn_bgm_reduce,
                              R::name.btn_bgm_add,
                              R::name.wnd_anchor,
                              R::name.wnd_anchor_long,
                              R::name.wnd_volume,
                              R::name.wnd_speed,
                              R::name.wnd_tone,
                              R::name.btn_replace,
                              R::name.text_title,
                              R::name.img_head,
                              R::name.btn_sign,
                              R::name.btn_menu,
                              R::name.btn_min,
                              R::name.btn_max,
                              R::name.btn_restore,
                              R::name.btn_close,
                              R::name.btn_web,
                              R::name.btn_customer,
                              R::name.btn_update,
                              R::name.version,
                              R::name.ui_ad};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(platform::WideToUtf8(name));
        EXPECT_NE(Find(name), nullptr);
    }
    // Both file pages and both text pages carry their copy of the panel and the file buttons.
    auto* tabMain = m_main->FindChildByName2<STabCtrl>(R::name.tab_main);
    // Pages are reached by index. The window opens on page 1, and pages 0 and 2 are checked for
    // their own copies of the shared controls.
    ASSERT_NE(tabMain, nullptr);
    EXPECT_EQ(tabMain->GetCurSel(), 1);
    EXPECT_TRUE(Find(R::name.btn_audio2text)->IsChecked());
    // FindChildByName is called on each page item, not on m_main. This proves that each page holds
    // its own copy rather than both pages sharing the first match.
    for (int page : {0, 2})
        for (const wchar_t* name : {R::name.cbx_outdir, R::name.btn_text_open, R::name.slider_volume})
            EXPECT_NE(tabMain->GetItem(page)->FindChildByName(name), nullptr) << page;
    // Defaults of the panel.
    EXPECT_EQ(Find(R::name.wnd_anchortype)->GetWindowText(), L"温柔女声-Orvane小云");
    // These texts are what the layout shows before any settings are applied. They are compared as
    // label text, not as slider values.
    EXPECT_EQ(Find(R::name.wnd_speed)->GetWindowText(), L"1.0");
    EXPECT_EQ(Find(R::name.wnd_volume)->GetWindowText(), L"50");
    // These controls were found above, so these checks only prove that they start hidden.
    EXPECT_FALSE(Find(R::name.wnd_anchor_long)->IsVisible());
    EXPECT_FALSE(Find(R::name.wnd_stop)->IsVisible());
    EXPECT_FALSE(Find(R::name.btn_long_initset)->IsVisible());
    EXPECT_TRUE(Find(R::name.radio_zh)->IsChecked());
    EXPECT_TRUE(Find(R::name.radio_txt)->IsChecked());
}

// The five features as the page switches show them.
struct Feature {
    // Used in the trace and in the saved picture's file name.
    const char* name;
    // Name of the feature's switch button; the test checks exactly one of these per pass.
    const wchar_t* button;
    // Index of the page inside tab_main.
    int mainPage;
    // Name of the tab control inside that page, and below it the index to select in it.
    const wchar_t* subTab;
    int subPage;
};
// text_one and text_more share page 0 and tab_anchor, audio and video share page 1 and tab_voice,
// and longtext alone uses page 2.
const Feature kFeatures[] = {
    {"text_one", L"btn_text2audio_one", 0, L"tab_anchor", 0},
    {"text_more", L"btn_text2audio_more", 0, L"tab_anchor", 1},
    {"longtext", L"btn_longtext", 2, L"tab_long", 0},
    {"audio", L"btn_audio2text", 1, L"tab_voice", 0},
    {"video", L"btn_video2text", 1, L"tab_voice", 1},
};

TEST_F(MainLayoutsTest, MainWindowOnEveryFeatureAtOneHundredAndOneHundredFiftyPercent) {
    // Null unless the variable is set; pictures are saved only then.
    const char* shots = std::getenv("TVC_UI_MAIN_SHOTS");
    for (int scale : {100, 150}) {
        // The scale is set before the window is built, so the whole layout is made at that scale.
        m_backend.SetScale(scale);
        m_account.initAnswer = false;
        BuildMainWindow(Fakes());
        m_main->ShowWindow(SW_SHOW);
        for (const Feature& feature : kFeatures) {
            SCOPED_TRACE(testing::Message() << feature.name << " " << scale);
            // Comparing addresses picks out the current row, so exactly one button ends up
            // checked, as the page switch would leave it.
            for (const Feature& other : kFeatures)
                Find(other.button)->SetCheck(&other == &feature);
            // Only the multi-voice text feature shows btn_addanchor; every other pass hides it
            // again.
            const bool more = std::string(feature.name) == "text_more";
            Find(L"btn_addanchor")->SetVisible(more, true);
            const bool longText = feature.mainPage == 2;
            auto* tabMain = m_main->FindChildByName2<STabCtrl>(L"tab_main");
            // SetCurSel returns false for an index the tab does not have, which stops the pass.
            ASSERT_TRUE(tabMain->SetCurSel(feature.mainPage));
            ASSERT_TRUE(tabMain->GetItem(feature.mainPage)
                            ->FindChildByName2<STabCtrl>(feature.subTab)
                            ->SetCurSel(feature.subPage));
            // On page 2 the long-text panel shows wnd_anchor_long in place of wnd_anchor and hides
            // both delay rows. These changes are made on page 2's own copies.
            if (longText) {
                SWindow* page = tabMain->GetItem(2);
                page->FindChildByName(L"wnd_anchor")->SetVisible(false, true);
                page->FindChildByName(L"wnd_anchor_long")->SetVisible(true, true);
                page->FindChildByName(L"wnd_delay1")->SetVisible(false, true);
                page->FindChildByName(L"wnd_delay2")->SetVisible(false, true);
            }
            m_main->Paint();
            BitmapPtr shot = m_backend.Capture(MainHwnd());
            ASSERT_TRUE(shot);
            // The captured width follows the percent: 1020 * 150 / 100 = 1530 at 150.
            EXPECT_EQ(shot->GetWidth(), 1020 * scale / 100);
            // The checked feature button is drawn in its checked face (a light accent).
            const CRect button = Find(feature.button)->GetWindowRect();
            // The pixel is sampled 6 pixels in from the button's right edge, on its vertical
            // centre line.
            const uint32_t face = shot->GetPixel(button.right - 6, button.CenterPoint().y);
            // This compares the low byte with bits 16 to 23. For example, face 0xFFD0E0FF gives
            // 0xFF against 0xD0 and passes.
            EXPECT_GT(face & 0xFF, (face >> 16) & 0xFF) << std::hex << face;  // more blue than red
            // Files are named like main_text_more_150.png.
            if (shots)
                EXPECT_TRUE(m_backend.SaveScreenshot(
                    MainHwnd(), (std::filesystem::path(shots) /
                                 ("main_" + std::string(feature.name) + "_" + std::to_string(scale) + ".png"))
                                    .string()));
        }
        // The long-text page with its list and panel, the audio page with its list.
        auto* tabMain = m_main->FindChildByName2<STabCtrl>(L"tab_main");
        // Page 1 selects sub page 2 of tab_voice and page 2 selects sub page 1 of tab_long.
        // btn_long_initset is shown only while page 2 is up. Files are named like
        // main_list2_100.png.
        for (int page : {1, 2}) {
            ASSERT_TRUE(tabMain->SetCurSel(page));
            auto* sub = tabMain->GetItem(page)->FindChildByName2<STabCtrl>(page == 1 ? L"tab_voice" : L"tab_long");
            ASSERT_TRUE(sub->SetCurSel(page == 1 ? 2 : 1));
            Find(L"btn_long_initset")->SetVisible(page == 2, true);
            m_main->Paint();
            if (shots)
                EXPECT_TRUE(m_backend.SaveScreenshot(
                    MainHwnd(), (std::filesystem::path(shots) /
                                 ("main_list" + std::to_string(page) + "_" + std::to_string(scale) + ".png"))
                                    .string()));
        }
        // A single log check per scale covers every feature painted in the pass.
        EXPECT_TRUE(m_log.empty()) << LogText();
        // The caption and bottom bars are released before m_main, and all three are released
        // before the next scale, so each pass builds its window at its own scale.
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
}

// The caption signed in: the head image beside "个人中心"; the update button shown.
TEST_F(MainLayoutsTest, CaptionSignedInWithTheUpdateButton) {
    // The account values are set before BuildMainWindow so the window is built against them.
    m_account.initAnswer = false;
    m_account.server[IAccountService::kServerAccountSwitch] = L"1";
    m_account.server[IAccountService::kServerLatestVersion] = L"304";
    m_account.user[IAccountService::kUserSignedIn] = L"1";
    BuildMainWindow(Fakes());
    m_main->ShowWindow(SW_SHOW);
    // SendMessageW returns only after the window has handled the message, so the checks below see
    // the caption after it applied the account state.
    SendMessageW(MainHwnd(), WM_ACCOUNT_STATE, 0, 0);
    m_main->Paint();
    EXPECT_TRUE(Find(L"img_head")->IsVisible(true));
    EXPECT_TRUE(Find(L"btn_update")->IsVisible(true));
    // The head image does not cover the button's text.
    const CRect head = Find(L"img_head")->GetWindowRect();
    SWindow* sign = Find(L"btn_sign");
    // This leaves a 10 pixel margin plus room for four 14 pixel characters. For example, a button
    // at x=100 needs the head to start at 166 or later.
    EXPECT_LE(sign->GetWindowRect().left + 10 + 4 * 14, head.left);
    EXPECT_TRUE(m_log.empty()) << LogText();
    if (const char* shots = std::getenv("TVC_UI_MAIN_SHOTS"))
        EXPECT_TRUE(
            m_backend.SaveScreenshot(MainHwnd(), (std::filesystem::path(shots) / "main_signed_in_100.png").string()));
}

}  // namespace
}  // namespace SOUI
