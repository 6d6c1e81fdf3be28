// The rows and items whose own click the page logic follows, clicked on the screen as a person
// clicks them: a row of the audio list (its click refreshes the list; its remove button still
// removes it alone), and in the voice picker a tile's body (it selects the voice and shows its
// emotions), an emotion beside its button and an emotion's button (each selects the emotion and
// tries it). At 100 and 150 percent, with and without a compositor.
#include <chrono>
#include <string>

#include "engine/FeatureNames.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STileView.h"
#include "tests/ui/main/FileListRows.h"
#include "tests/ui/main/gtk/PersonOnScreenFixture.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/kit/SMCListViewEx.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SDlgAnchors.h"
#include "ui/main/voices/SEmotionAdapter.h"

namespace SOUI {
namespace {

// Counts the change notices of an adapter.
struct ChangeCounter : ILvDataSetObserver {
    int changes = 0;
    void onChanged() override { ++changes; }
};

class ItemClicksOnScreenTest : public PersonOnScreenTest {};

// Each screen and scale gets a fresh Program, so the rows, jobs and dialogs of one run never reach
// the next.
TEST_F(ItemClicksOnScreenTest, AnAudioRowAnswersAClickOnItAndItsRemoveButtonRemovesItAlone) {
    OnEveryScreenAtTwoScales([this](int scale, const std::string& tag) {
        Program program;
        CMainDlg* dlg = Show(program, scale);
        ASSERT_NE(dlg, nullptr);
        // The task manager is filled before the audio page shows; the row click below must leave
        // the 4 jobs, and the remove must leave 3.
        FillFileListInEveryState(program.engine->GetTaskMgr(), false);
        ClickOn(*dlg, CUIMain::kAudioButton);
        auto* pages = dlg->FindChildByName2<STabCtrl>(L"tab_voice");
        ASSERT_NE(pages, nullptr);
        // The third page of the tab control is chosen, and then the audio list is refreshed, so
        // the list has rows before it is looked up.
        ASSERT_TRUE(pages->SetCurSel(2));
        dlg->RefreshFileList(kFeatureAudio);
        auto* list = dlg->FindChildByName2<SMCListViewEx>(L"lv_voice");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return list->IsVisible(true); }));
        // The dialog is painted and settled so that the row panels have their places before a
        // screen point is taken from them.
        dlg->Paint();
        Settle();
        ChangeCounter counter;
        // The observer is registered only after the list is filled and shown, so the fill's
        // notices are not counted: the one notice expected comes from the click alone.
        dlg->GetVoiceAdapter().registerDataSetObserver(&counter);

        // A click on the row's name: the row's own click.
        SWindow* name = list->GetRowPanel(1) ? list->GetRowPanel(1)->FindChildByName(L"item_name") : nullptr;
        ASSERT_NE(name, nullptr);
        KeepOnScreen(*dlg, *name);
        ClickAt(ScreenMiddleOf(*dlg, *name));
        // The refresh shows as exactly one change notice; the count is printed when it differs.
        // The job count stays at 4, because the click on the name does not remove anything.
        EXPECT_TRUE(PumpUntil([&] { return counter.changes == 1; })) << counter.changes;
        EXPECT_EQ(program.engine->GetTaskMgr().GetVoiceJobCount(), 4);
        dlg->Paint();
        // The ready test always holds, so this only waits until the click's repaint has reached
        // the X server before the shot is kept.
        ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
        KeepShot(ShotOf(*dlg, *list).get(), "audio-row-clicked-" + tag);

        // Its remove button: asked, and the row alone goes.
        m_dialogs.tipBox.SetAnswer(ITipBox::kOk);
        SWindow* remove = list->GetRowPanel(1)->FindChildByName(L"btn_lvremove");
        ASSERT_NE(remove, nullptr);
        ClickAt(ScreenMiddleOf(*dlg, *remove));
        // The count drops from 4 to 3: only the clicked row goes.
        EXPECT_TRUE(PumpUntil([&] { return program.engine->GetTaskMgr().GetVoiceJobCount() == 3; }));
        // The counter lives on this lambda's stack, so it is taken off the adapter before it goes
        // out of scope.
        dlg->GetVoiceAdapter().unregisterDataSetObserver(&counter);
    });
}

TEST_F(ItemClicksOnScreenTest, APickersTileBodyAndItsEmotionItemsAnswerClicks) {
    m_standIns.WebService().SetTypes(R"J([{"vc_id":2,"vc_group":1,"voice_name":"多情感"}])J");
    m_standIns.WebService().SetVoices(2, R"J([
        {"ah_id":21,"g_id":"430","anchor_name":"知妙(zhimiao)","acoustic":"中文",
         "anchor_label":"开心,悲伤,温柔(gentle)"}])J");
    OnEveryScreenAtTwoScales([this](int scale, const std::string& tag) {
        Program program;
        CMainDlg* dlg = Show(program, scale);
        ASSERT_NE(dlg, nullptr);
        ClickOn(*dlg, CUIMain::kSingleVoiceButton);
        // Inside the picker's own loop, one step a tick once the step before has shown.
        enum class Stage { Opening, Category, Tile, BesideTheButton, OnTheButton, Done, GivenUp };
        // Shared by the timeout callback and this body. It stays alive until the source is
        // removed, either by the callback on Done or GivenUp or by g_source_remove below.
        struct Watch {
            SGtkBackend* backend;
            std::string shot;
            Stage stage = Stage::Opening;
            int ticks = 0;
            bool emotionsShown = false;
            // Stays -1 until its stage sees the expected selection; the expectations at the end
            // compare it with 1 and 2.
            int besideSelected = -1;
            int buttonSelected = -1;
            // Becomes false as soon as one of the other emotion buttons is missing, hovered or
            // checked.
            bool othersPlain = true;
        } watch{m_backend.get(), "picker-emotions-" + tag};
        // The source is added before the picker opens, so it already runs every 40 ms inside the
        // picker's modal loop started by the click on btn_replace.
        const guint source = g_timeout_add(
            40,
            [](gpointer data) -> gboolean {
                auto* w = static_cast<Watch*>(data);
                // Until the picker is found as the dialog stack's best owner, visible and drawn
                // once, a tick does nothing and is not counted.
                auto* picker = dynamic_cast<SDlgAnchors*>(SHostWnd::FromHwnd(CDlgStackMgr::Instance()->BestOwner()));
                if (!picker || !picker->IsWindowVisible() || w->backend->GetDrawCount(picker->GetHwnd()) == 0)
                    return G_SOURCE_CONTINUE;
                // The bound is 500 counted ticks of 40 ms, about 20 s, well inside the 60 s wait
                // below. When it is reached, the picker is closed and the run is marked GivenUp.
                if (++w->ticks > 500) {
                    picker->EndDialog(SDlgAnchors::kResult);
                    w->stage = Stage::GivenUp;
                    return G_SOURCE_REMOVE;
                }
                // The layout is brought up to date so that the window rects read below are current
                // when screen points are taken from them.
                picker->UpdateLayout();
                // The pointer is moved and button 1 is pressed and released through XTest, so the
                // click goes through the X server as a person's would. The point is the control's
                // screen middle plus the offset.
                auto click = [picker](const SWindow& control, CPoint offset = CPoint()) {
                    CPoint at = ScreenMiddleOf(*picker, control);
                    at.Offset(offset.x, offset.y);
                    XTestInput::MovePointer(at.x, at.y);
                    XTestInput::Button(1, true);
                    XTestInput::Button(1, false);
                };
                SEmotionAdapter* emotions = picker->GetEmotionAdapter();
                auto* emotionList = picker->FindChildByName2<SListViewExHor>(L"listEmotions");
                switch (w->stage) {
                case Stage::Opening:
                    // This stage retries each tick until a control with this ID exists.
                    if (SWindow* category = picker->FindChildByID(SDlgAnchors::kFirstCategoryId + 2)) {
                        click(*category);  // 多情感
                        w->stage = Stage::Category;
                    }
                    break;
                case Stage::Category: {
                    auto* tiles = picker->FindChildByName2<STileView>(L"tv_thumb");
                    SWindow* panel =
                        tiles && picker->GetThumAdapter()->getCount() > 0 ? tiles->GetItemPanel(0) : nullptr;
                    SWindow* body = panel ? panel->FindChildByName(L"txt_describe") : nullptr;
                    if (body) {
                        click(*body);  // the tile's body, away from its buttons
                        w->stage = Stage::Tile;
                    }
                    break;
                }
                case Stage::Tile:
                    // Three emotions come from the voice's label; the second item's panel must
                    // exist before its place is taken.
                    if (emotions->getCount() == 3 && emotionList && emotionList->IsVisible(true) &&
                        emotionList->GetItemPanel(1)) {
                        w->emotionsShown = true;
                        // The second emotion's item, right of its button.
                        const SWindow& item = *emotionList->GetItemPanel(1);
                        const CRect box = item.GetWindowRect();
                        // The offset goes from the middle to 4 scaled pixels inside the item's
                        // right edge. At 150 percent, 4*150/100 = 6, so a 100-pixel item is
                        // clicked at middle + 50 - 6.
                        click(item, CPoint(box.Width() / 2 - 4 * picker->GetScale() / 100, 0));
                        w->stage = Stage::BesideTheButton;
                    }
                    break;
                case Stage::BesideTheButton:
                    // If the third item has no button, the stage still advances; selection 2 then
                    // never comes, and the tick bound ends the picker.
                    if (emotions->GetSelected() == 1 && emotionList->GetItemPanel(2)) {
                        w->besideSelected = 1;
                        if (SWindow* button = emotionList->GetItemPanel(2)->FindChildByName(L"btnEmotionItem"))
                            click(*button);
                        w->stage = Stage::OnTheButton;
                    }
                    break;
                case Stage::OnTheButton:
                    if (emotions->GetSelected() == 2) {
                        w->buttonSelected = 2;
                        // The other emotions look neither chosen nor pointed at.
                        for (int i = 0; i < 2; ++i) {
                            SWindow* panel = emotionList->GetItemPanel(i);
                            SWindow* button = panel ? panel->FindChildByName(L"btnEmotionItem") : nullptr;
                            w->othersPlain = w->othersPlain && button &&
                                             (button->GetState() & (WndState_Hover | WndState_Check)) == 0;
                        }
                        // Paint and sync put the final state on the X server before the part of
                        // the screen under the picker is captured.
                        picker->Paint();
                        gdk_display_sync(gdk_display_get_default());
                        CRect shown = ScreenRect();
                        shown.IntersectRect(shown, picker->GetNativeRect());
                        KeepShot(CaptureScreen(shown).get(), w->shot);
                        // Ending the dialog returns its modal loop, and returning G_SOURCE_REMOVE
                        // stops the ticks, so watch is no longer touched.
                        picker->EndDialog(SDlgAnchors::kResult);
                        w->stage = Stage::Done;
                        return G_SOURCE_REMOVE;
                    }
                    break;
                default:
                    break;
                }
                return G_SOURCE_CONTINUE;
            },
            &watch);
        ClickOn(*dlg, L"btn_replace");
        // The test uses >= Done because GivenUp follows Done in the enum, so either end stops the
        // wait.
        const bool ended = PumpUntil([&] { return watch.stage >= Stage::Done; }, std::chrono::seconds(60));
        // If the wait timed out, the source is still live and holds &watch, which is about to
        // leave scope; it is removed here.
        if (!ended)
            g_source_remove(source);
        EXPECT_EQ(watch.stage, Stage::Done);
        EXPECT_TRUE(watch.emotionsShown) << "the tile's click showed no emotions";
        EXPECT_EQ(watch.besideSelected, 1) << "a click beside the emotion's button";
        EXPECT_EQ(watch.buttonSelected, 2) << "a click on the emotion's button";
        EXPECT_TRUE(watch.othersPlain) << "another emotion looks chosen or pointed at";
    });
}

}  // namespace
}  // namespace SOUI
