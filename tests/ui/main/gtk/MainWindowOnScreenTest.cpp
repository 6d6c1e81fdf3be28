// The main window from the program's resource folder, started against the
// local stand-ins of the maker's services and shown by the GTK back end on the
// X display, read back from the screen and compared with its headless
// rendering at 100 and 150 percent.
#include <functional>
#include <string>

#include "engine/FeatureNames.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STileView.h"
#include "tests/support/CImageHostStandIn.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/main/FileListRows.h"
#include "tests/ui/main/SolidPng.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SDlgAnchors.h"

namespace SOUI {
namespace {

class MainWindowOnScreenTest : public MainDlgOnScreenTest {
protected:
    // Shows the window (after `prepare`) headless and on the screen at 100 and 150 percent and
    // compares the two.
    void CompareWithHeadless(const std::function<void(Program&)>& prepare, const std::string& name);
};

void MainWindowOnScreenTest::CompareWithHeadless(const std::function<void(Program&)>& prepare,
                                                 const std::string& name) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        BitmapPtr want;
        CRect wantRect;
        WithHeadlessProgram(scale, [&](SHeadlessBackend& headless, Program& program) {
            if (prepare)
                prepare(program);
            for (int i = 0; i < 8 && DispatchPendingMessages(); ++i) {
            }
            ASSERT_TRUE(program.dlg->IsWindowVisible());
            wantRect = headless.GetRect(program.dlg->GetHwnd());
            // Nothing of the test is on the X display yet: its bare screen lies under the window.
            const BitmapPtr under = ScreenUnder(CRect(CPoint(0, 0), wantRect.Size()));
            want = ComposeAsShown(headless, program.dlg->GetHwnd(), {program.dlg->GetHwnd()}, under.get());
        });
        ASSERT_TRUE(want);

        Program program;
        StartOnScreen(program, scale);
        ASSERT_FALSE(HasFatalFailure());
        if (prepare)
            prepare(program);
        ASSERT_TRUE(WaitOnScreen(program.dlg->GetHwnd(), [&] { return program.dlg->IsWindowVisible(); }));
        const CRect rect = program.dlg->GetNativeRect();
        EXPECT_EQ(rect.Size(), wantRect.Size());
        BitmapPtr got = CaptureShownPart(rect, &want);
        ASSERT_TRUE(got);
        ExpectShownAsHeadless(*got, *want, name + "-" + std::to_string(scale));
    }
}

TEST_F(MainWindowOnScreenTest, MatchesTheHeadlessRenderingAtOneHundredAndOneHundredFiftyPercent) {
    CompareWithHeadless({}, "main");
}

TEST_F(MainWindowOnScreenTest, MultiVoicePageWithThreeRolesMatchesTheHeadlessRendering) {
    CompareWithHeadless(
        [](Program& program) {
            CMainDlg& dlg = *program.dlg;
            dlg.OnMultiVoicePage();
            IRoleList& roles = dlg.GetRoleList();
            const wchar_t* names[] = {L"Orvane小云", L"Orvane小刚", L"Orvane艾琪"};
            const wchar_t* texts[] = {L"早上好，今天的会议九点开始[1s]，请大家准时到场。",
                                      L"收到，我会提前把材料准备好。", L""};
            for (int i = 0; i < 3; ++i) {
                CAnchorParam role;
                role.anchor.displayName = names[i];
                role.anchor.categoryType.voice_name = L"温柔女声";
                role.text = texts[i];
                roles.AddRole(role);
            }
            roles.NotifyDataChanged();
            dlg.SelectFirstRole();
        },
        "multi-voice");
}

// Every tile of the picker shows its picture.
bool PicturesArrived(SDlgAnchors& picker) {
    picker.UpdateLayout();
    auto* view = picker.FindChildByName2<STileView>(L"tv_thumb");
    if (!view)
        return false;
    for (int tile = 0; tile < picker.GetThumAdapter()->getCount(); ++tile) {
        SWindow* panel = view->GetItemPanel(tile);
        auto* head = panel ? panel->FindChildByName2<SImageWndEx>(L"img_head") : nullptr;
        if (head && !head->GetLoadedBitmap())
            return false;
    }
    return true;
}

// The picker on "多情感" with its pictures, the first voice's emotions shown and one of them
// playing, over the main window.
void ShowEmotions(SDlgAnchors& picker) {
    if (SWindow* category = picker.FindChildByID(SDlgAnchors::kFirstCategoryId + 2)) {
        EventCmd click(category);
        category->FireEvent(click);
    }
    picker.GetThumAdapter()->SelectTile(0);
    picker.SetListenState(0, 1, false);
}

TEST_F(MainWindowOnScreenTest, VoicePickerWithPicturesMatchesTheHeadlessRendering) {
    ASSERT_TRUE(m_standIns.IsRunning());
    CImageHostStandIn images(m_standIns.Server());
    const uint32_t colours[] = {0xFFE05040, 0xFF3070E0, 0xFF30A060};
    std::string voices;
    const char* names[] = {"知妙(zhimiao)", "知甜(zhitian)", "知锋(zhifeng)"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = "/head" + std::to_string(i) + ".png";
        images.AddPicture(path, SolidPng(colours[i]), "image/png");
        voices += std::string(i ? "," : "") + R"({"ah_id":)" + std::to_string(21 + i) +
                  R"(,"g_id":"430","anchor_name":")" + names[i] + R"(","acoustic":"中文","head_img":")" +
                  images.Url(path) + R"(","anchor_label":"开心,悲伤,温柔(gentle),生气"})";
    }
    m_standIns.WebService().SetTypes(R"J([{"vc_id":2,"vc_group":1,"voice_name":"多情感"}])J");
    m_standIns.WebService().SetVoices(2, "[" + voices + "]");

    CompareDialogWithHeadless(
        [](Program& program, const Snap& snap) {
            Scripted<SDlgAnchors> picker(*program.engine);
            picker.script = [&](Scripted<SDlgAnchors>& d) {
                ShowEmotions(d);
                snap(d, [&] { return PicturesArrived(d); });
                d.EndDialog(SDlgAnchors::kResult);
            };
            picker.DoModal(program.dlg->GetHwnd());
        },
        "picker");
}

// The audio, video and long-text pages without files show their drop areas.
TEST_F(MainWindowOnScreenTest, EmptyFilePagesWithTheirDropAreasMatchTheHeadlessRendering) {
    const struct {
        const char* name;
        void (CUIMain::*show)();
    } pages[] = {
        {"drop-area-audio", &CUIMain::OnAudioPage},
        {"drop-area-video", &CUIMain::OnVideoPage},
        {"drop-area-long-text", &CUIMain::OnLongTextPage},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        CompareWithHeadless([&](Program& program) { (program.dlg.get()->*page.show)(); }, page.name);
    }
}

// The audio/video list page and the long-text list page with a row in every state.
TEST_F(MainWindowOnScreenTest, FileListPagesWithARowInEveryStateMatchTheHeadlessRendering) {
    for (bool longText : {false, true}) {
        SCOPED_TRACE(longText);
        CompareWithHeadless(
            [longText](Program& program) {
                FillFileListInEveryState(program.engine->GetTaskMgr(), longText);
                CMainDlg& dlg = *program.dlg;
                if (longText)
                    dlg.OnLongTextPage();
                else
                    dlg.OnAudioPage();
                auto* pages = dlg.FindChildByName2<STabCtrl>(longText ? L"tab_long" : L"tab_voice");
                ASSERT_NE(pages, nullptr);
                ASSERT_TRUE(pages->SetCurSel(longText ? 1 : 2));
                dlg.RefreshFileList(longText ? kFeatureLongText : kFeatureAudio);
            },
            longText ? "file-list-long-text" : "file-list-audio");
    }
}

}  // namespace
}  // namespace SOUI
