// An "edit2" (enabled and disabled) and a "chatedit" holding formatted text,
// a link and the program's smileys, painted headless at 100 and 150 percent
// and compared with their reference pictures.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SResProviderFolder.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/SChatEdit.h"
#include "ui/kit/SCtrlEditEx.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// A 360 x 210 layout with two edit2 boxes and a multi-line chatedit below them. The second box is
// created disabled, so its red cue text is what the reference picture shows for the disabled
// state.
const char kLayout[] = R"(<SOUI size="360,210"><root colorBkgnd="#FFFFFF">
    <edit2 name="ed" pos="10,10,350,44" align="center" colorText="#1F2D3D" text="居中的编辑框 edit2"/>
    <edit2 name="ed_off" pos="10,54,350,88" cueText="不可用时的提示文字" cueColor="#FF3B30" enable="0"/>
    <chatedit name="chat" pos="10,98,350,200" multiLines="1" colorText="#1F2D3D"/>
  </root></SOUI>)";

class EditControlsScreenshotTest : public UiKitTest {
protected:
    // The kit controls are registered first so that the edit2 and chatedit tags resolve. The
    // program's resource folder then supplies the smileys, and the inline layout is added under
    // LAYOUT:edits.
    EditControlsScreenshotTest() {
        RegisterUiKitControls(m_app);
        auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(folder->Init(TVC_UI_KIT_PROGRAM_RESOURCES));
        m_app.AddResProvider(folder);
        AddResource(L"LAYOUT", L"edits", kLayout);
    }
};

TEST_F(EditControlsScreenshotTest, EditWithStatesAndChatEditAtOneHundredAndOneHundredFiftyPercent) {
    // The scale is set before each host is created, so the layout is built again at 100 and then
    // at 150 percent.
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        SHostWnd host(L"LAYOUT:edits");
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOW);
        auto* chat = host.FindChildByName2<SChatEdit>(L"chat");
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(
            chat->AppendMsg(L"普通文字 <bold>粗体文字</bold> <link color=\"#0066CC\">一个链接</link> "
                            L"<smiley id=\"1\"/><smiley id=\"2\"/>"));
        ASSERT_TRUE(
            chat->AppendMsg(L"<color value=\"#E8384F\"><italic>彩色斜体</italic></color> "
                            L"<underline>下划线</underline> <strike>删除线</strike> "
                            L"<size value=\"20\">大字</size><smiley id=\"3\"/>",
                            true));
        // GetMsg gives back the text with the formatting tags removed but the smiley tags kept,
        // and the two messages are joined by a newline.
        EXPECT_EQ(chat->GetMsg(),
                  L"普通文字 粗体文字 一个链接 <smiley id=\"1\"/><smiley id=\"2\"/>\n彩色斜体 下划线 删除线 "
                  L"大字<smiley id=\"3\"/>");
        // The window is painted before it is captured, and the picture is compared with the
        // reference named edit_controls_100 or edit_controls_150.
        host.Paint();
        BitmapPtr picture = m_backend.Capture(host.GetHwnd());
        ASSERT_TRUE(picture);
        CheckAgainstReference(*picture, "edit_controls_" + std::to_string(scale));
        // Destroying the window lets the next scale start from a fresh host.
        host.DestroyWindow();
    }
}

}  // namespace
}  // namespace SOUI

#endif
