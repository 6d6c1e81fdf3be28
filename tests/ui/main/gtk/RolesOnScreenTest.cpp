// The multi-voice page with two roles on the screen, driven as a person drives it: a click into
// the second role's text box, typing, then the volume moved with the keyboard change the second
// role and leave the first as it was; a press on the second role's move-up button takes the
// role the sliders edit along with it. At 100 and 150 percent, with and without a compositor.
#include <string>

#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "tests/ui/main/gtk/PersonOnScreenFixture.h"
#include "ui/main/roles/CListAnchorsAdapter.h"

namespace SOUI {
namespace {

class RolesOnScreenTest : public PersonOnScreenTest {
protected:
    // The row's control, laid out.
    static SWindow* InRow(CMainDlg& dlg, SListView& list, int row, const wchar_t* name) {
        dlg.Paint();
        SItemPanel* panel = list.GetItemPanel(row);
        return panel ? panel->FindChildByName(name) : nullptr;
    }
    // The volume slider moved to the value by the keyboard: a click on its thumb, Home, then
    // the right arrow step by step.
    void MoveVolume(CMainDlg& dlg, int value) {
        auto* slider = dlg.FindChildByName2<SSliderBar>(L"slider_volume");
        ASSERT_NE(slider, nullptr);
        KeepOnScreen(dlg, *slider);
        const CRect frame = dlg.GetNativeRect();
        const CPoint thumb = slider->GetThumbRect().CenterPoint();
        ClickAt(CPoint(frame.left + thumb.x, frame.top + thumb.y));
        Tap(GDK_KEY_Home);
        for (int i = 0; i < value; ++i)
            Tap(GDK_KEY_Right);
        EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() == value; }, std::chrono::seconds(5)))
            << slider->GetValue();
    }
};

TEST_F(RolesOnScreenTest, TheRoleTypedInIsTheRoleTheVolumeChanges) {
    OnEveryScreenAtTwoScales([this](int scale, const std::string& tag) {
        Program program;
        auto* list = ShowOnPage<SListView>(program, scale, CUIMain::kMultiVoiceButton, L"lv_anchors");
        ASSERT_NE(list, nullptr);
        CMainDlg* dlg = program.dlg.get();
        CDalAnchor voice;
        voice.displayName = L"小云";
        program.engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
        voice.displayName = L"小刚";
        program.engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
        auto* roles = dynamic_cast<CListAnchorsAdapter*>(&dlg->GetRoleList());
        ASSERT_NE(roles, nullptr);
        ASSERT_EQ(roles->GetRowCount(), 2);
        ASSERT_EQ(roles->GetCurrentRole().anchor.displayName, L"小云");

        // Into 小刚's text, as a person clicks into it, and typed.
        SWindow* edit = InRow(*dlg, *list, 1, L"anchor_edit");
        ASSERT_NE(edit, nullptr);
        KeepOnScreen(*dlg, *edit);
        ClickAt(ScreenMiddleOf(*dlg, *edit));
        TypeKeys("ab");
        ASSERT_TRUE(PumpUntil([&] { return roles->GetRole(1).text == L"ab"; }))
            << platform::WideToUtf8(roles->GetRole(1).text);
        EXPECT_EQ(roles->GetCurrentRole().anchor.displayName, L"小刚");
        EXPECT_EQ(dlg->FindChildByName(L"wnd_anchortype")->GetWindowText().find(L"小刚") != std::wstring::npos, true)
            << platform::WideToUtf8(dlg->FindChildByName(L"wnd_anchortype")->GetWindowText());

        MoveVolume(*dlg, 14);
        EXPECT_EQ(roles->GetRole(1).volume, 14);
        EXPECT_EQ(roles->GetRole(0).volume, 10);
        EXPECT_EQ(roles->GetRole(0).text, L"");
        dlg->Paint();
        ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
        KeepShot(ShotOf(*dlg, *list).get(), "roles-second-current-" + tag);

        // 小刚 moved up by its own button: still the role the sliders edit.
        SWindow* up = InRow(*dlg, *list, 1, L"btn_up");
        ASSERT_NE(up, nullptr);
        ClickAt(ScreenMiddleOf(*dlg, *up));
        ASSERT_TRUE(PumpUntil([&] { return roles->GetRole(0).anchor.displayName == L"小刚"; }));
        EXPECT_EQ(roles->GetCurrentRole().anchor.displayName, L"小刚");
        MoveVolume(*dlg, 6);
        EXPECT_EQ(roles->GetRole(0).volume, 6);
        EXPECT_EQ(roles->GetRole(1).volume, 10);
    });
}

}  // namespace
}  // namespace SOUI
