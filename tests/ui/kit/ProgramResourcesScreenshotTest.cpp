// The tip box and the mask of the program's own resources (the folder the
// build puts beside the executables, with its images rasterised), painted
// headless at 100 and 150 percent and compared with their reference pictures.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include <pugixml.hpp>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/KitTestFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"
#include "ui/kit/ThemeStyle.h"

namespace SOUI {
namespace {

// The application as the program sets it up: the resource folder with the
// kit's UI definition, the global skins, styles and colours, and the global
// theme styles.
class ProgramResourcesTest : public KitTest {
protected:
    ProgramResourcesTest() {
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        CDlgStackMgr::Instance()->Reset();
        auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(folder->Init(TVC_UI_KIT_PROGRAM_RESOURCES));
        EXPECT_TRUE(m_app.AddResProvider(folder, L"UIDEF:XML_INIT"));
        pugi::xml_document globals;
        EXPECT_TRUE(globals.load_string(R"(<uidef><skin src="UIDEFGLOBAL:global_skin"/>
            <style src="UIDEFGLOBAL:global_style"/><color src="UIDEFGLOBAL:global_color"/></uidef>)"));
        EXPECT_TRUE(m_app.LoadUiDefinition(globals.document_element()));
        pugi::xml_document themes;
        EXPECT_TRUE(m_app.LoadXmlDocument(themes, L"UIDEFGLOBAL:global_theme_style"));
        EXPECT_EQ(LoadThemeStyle(themes.document_element(), nullptr), 0);
        // The owner the masked box is shown over comes from the test layouts.
        auto testLayouts = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(testLayouts->Init(UiKitTestData()));
        m_app.AddResProvider(testLayouts);
    }
    ~ProgramResourcesTest() override { CDlgStackMgr::Instance()->Reset(); }
};

TEST_F(ProgramResourcesTest, TipBoxAndItsMaskAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
        ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
        owner.ShowWindow(SW_SHOW);
        Scripted<SDlgTipChina> tip(L"提示", L"转换失败，请检查网络后重试。", L"失败的文件已保存在列表中。",
                                   L"skin_img_fail", L"确定", L"取消");
        tip.script = [&](Scripted<SDlgTipChina>& t) {
            t.Paint();
            CheckAgainstReference(*m_backend.Capture(t.GetHwnd()), "program_tip_box_" + std::to_string(scale));
            BitmapPtr masked = ComposeMaskedDialog(m_backend, t, owner.GetHwnd());
            ASSERT_TRUE(masked);
            CheckAgainstReference(*masked, "program_masked_tip_box_" + std::to_string(scale));
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(owner.GetHwnd()), 1);
        // Every control the box looks for is in the layout, every skin and class is known.
        EXPECT_TRUE(m_log.empty()) << (m_log.empty() ? "" : platform::WideToUtf8(m_log.front()));
    }
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
