// The music volume pop-up of the settings panel (the text page's, which the multi-voice page
// shares, and the long-text page's), clicked as the user clicks on the headless back end: it
// opens from its button while "添加背景音乐" is ticked, and goes, its slider no longer active,
// when the box is unticked.
#include <string>

#include "engine/FeatureNames.h"
#include "engine/IPageLogic.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "tests/ui/main/FileListRows.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "tests/ui/main/RunDialogsFixture.h"

namespace SOUI {
namespace {

class MusicVolumePopUpTest : public MainDlgTest {
protected:
    // The shown window on the page of the left bar's button.
    void OpenOn(const wchar_t* feature) {
        MakeMainDlg();
        Drain();
        ASSERT_TRUE(m_dlg->IsWindowVisible()) << LogText();
        ClickOn(feature);
        // The long-text page shows its panel beside a list that holds files.
        if (std::wstring(feature) == CUIMain::kLongTextButton) {
            FillFileListInEveryState(m_engine->GetTaskMgr(), true);
            m_dlg->RefreshFileList(kFeatureLongText);
            m_dlg->SetLongPage(IPageLogic::kLongPageList);
        }
    }
    // The control of the page's own panel (both panels name their controls alike).
    SWindow* InPage(int page, const wchar_t* name) const {
        auto* tab = dynamic_cast<STabCtrl*>(Child(L"tab_main"));
        SWindow* found = tab && tab->GetItem(page) ? tab->GetItem(page)->FindChildByName(name) : nullptr;
        EXPECT_NE(found, nullptr) << platform::WideToUtf8(name);
        return found;
    }
    // A left click in the middle of the named control that shows, as the user makes it.
    void ClickOn(const wchar_t* name) {
        m_dlg->Paint();
        SWindow* control = VisibleChildOf(*m_dlg, name);
        ASSERT_NE(control, nullptr) << platform::WideToUtf8(name);
        const CPoint at = control->GetWindowRect().CenterPoint();
        ASSERT_TRUE(m_backend.Click(m_dlg->GetHwnd(), at.x, at.y)) << platform::WideToUtf8(name);
        Drain();
    }
};

TEST_F(MusicVolumePopUpTest, ThePopUpGoesWithTheMusicTick) {
    struct Row {
        const char* name;
        const wchar_t* feature;
        int page;
    };
    const Row rows[] = {{"text", CUIMain::kSingleVoiceButton, CUIMain::kTextPage},
                        {"multi voice", CUIMain::kMultiVoiceButton, CUIMain::kTextPage},
                        {"long text", CUIMain::kLongTextButton, CUIMain::kLongTextPage}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenOn(row.feature);
        ASSERT_FALSE(HasFatalFailure());
        SWindow* check = InPage(row.page, L"check_addbgm");
        SWindow* popup = InPage(row.page, L"wnd_bgmvolume");
        auto* slider = dynamic_cast<SSliderBar*>(InPage(row.page, L"slider_bgm"));
        ASSERT_TRUE(check && popup && slider);

        // Ticked, the button opens the pop-up with its slider in use.
        ClickOn(L"check_addbgm");
        ASSERT_TRUE(check->IsChecked());
        ClickOn(L"btn_bgmvolume");
        ASSERT_TRUE(popup->IsVisible(true));
        EXPECT_FALSE(slider->IsDisabled(true));
        slider->SetFocus();

        // Unticked, the pop-up goes: not shown, its slider neither enabled nor focused.
        ClickOn(L"check_addbgm");
        ASSERT_FALSE(check->IsChecked());
        EXPECT_FALSE(popup->IsVisible());
        EXPECT_TRUE(slider->IsDisabled(true));
        EXPECT_FALSE(slider->IsFocused());
        m_dlg->Paint();
        EXPECT_EQ(VisibleChildOf(*m_dlg, L"slider_bgm"), nullptr);

        // Ticked again, it stays closed until its button opens it, the volume kept.
        slider->SetValue(15);
        ClickOn(L"check_addbgm");
        ASSERT_TRUE(check->IsChecked());
        EXPECT_FALSE(popup->IsVisible());
        ClickOn(L"btn_bgmvolume");
        EXPECT_TRUE(popup->IsVisible(true));
        EXPECT_FALSE(slider->IsDisabled(true));
        EXPECT_DOUBLE_EQ(m_dlg->GetBgmVolume(), 1.5);
        m_dlg.reset();
        m_engine->SetMainWnd(nullptr);
    }
}

}  // namespace
}  // namespace SOUI
