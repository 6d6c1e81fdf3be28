// The tip box and the mask of the program's own resources (the folder the
// build puts beside the executables, with its images rasterised), painted
// headless at 100 and 150 percent and compared with their reference pictures.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include "platform/kit/SResProviderFolder.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {
namespace {

// The program's resource folder, and the test layouts for the owner the masked box is shown over.
class ProgramResourcesTest : public ProgramFolderTest {
protected:
    ProgramResourcesTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {
        auto testLayouts = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(testLayouts->Init(UiKitTestData()));
        m_app.AddResProvider(testLayouts);
    }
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
