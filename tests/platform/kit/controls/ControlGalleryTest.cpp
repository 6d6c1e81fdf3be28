/*
 * Builds one host window from a layout holding a tab control with three pages of standard
 * controls, paints it headless and checks the selected tab's accent underline in a captured
 * picture. Besides the two variables named in the test's comment, TVC_KIT_GALLERY2 writes the
 * second page and then the third with a selected multi-line edit. Each optional step puts the tab
 * page and the scale back before the capture that the pixel check reads.
 */
#include <cstdlib>

#include "platform/kit/controls/STabCtrl.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// One window holding each standard control, painted headless. With
// TVC_KIT_GALLERY set to a file path the picture is written there as PNG,
// for a person to look at (TVC_KIT_GALLERY150: the same at 150 percent).
TEST_F(ControlTest, GalleryWindowPaintsEveryControl) {
    // The logo is a 24 by 24 PNG with an opaque disc of radius 11 about (12,12) and transparent
    // corners: at (12,1) dx is 0 and dy is -11, so 121 is not below 121 and that pixel stays
    // transparent.
    AddResource(L"ICON_LOGO", L"16", MakeTestPng(24, 24, [](int x, int y) {
                    const int dx = x - 12, dy = y - 12;
                    return dx * dx + dy * dy < 121 ? 0xFF2F6FEDu : 0x00000000u;
                }));
    // The tab control is looked up below by the name tab, and its pages are indices 0, 1 and 2 for
    // SetCurSel; the multi-line edit is looked up by the name multi.
    MakeHost(R"(<SOUI size="520,330"><root colorBkgnd="#F7F8FA" font="face:微软雅黑,size:13" colorText="#1F2328">
        <tabctrl name="tab" pos="12,8,-12,-12" tabHeight="34" colorBkgnd="#FFFFFF">
          <page title="常用控件" padding="16,14,16,14" layout="vbox" interval="12">
            <window size="-2,-1" layout="hbox" interval="10" gravity="center">
              <icon src="ICON_LOGO:16" size="24,24"/>
              <text text="文本转语音 · Text to speech" font="size:16,bold:1"/>
              <link text="官方网站" href="https://example.invalid/"/>
            </window>
            <window size="-2,-1" layout="hbox" interval="10">
              <button text="开始转换" primary="1" size="-1,32"/>
              <button text="取消" size="-1,32"/>
              <button text="Disabled" size="-1,32" enable="0"/>
            </window>
            <window size="-2,-1" layout="hbox" interval="18">
              <check text="自动播放" check="1"/>
              <check text="保存字幕"/>
              <radio text="MP3" check="1"/>
              <radio text="WAV"/>
            </window>
            <window size="-2,-1" layout="hbox" interval="12" gravity="center">
              <text text="语速" size="40,-1"/>
              <sliderbar size="200,24" value="60"/>
              <progress size="150,6" value="35"/>
            </window>
            <scrollview size="-2,70" viewSize="-2,-1" layout="vbox" interval="4" colorBorder="#E3E7ED" padding="8,6,2,6">
              <text text="第一行 The first line of a scrolled view"/>
              <text text="第二行 The second line"/>
              <text text="第三行 The third line"/>
              <text text="第四行 The fourth line"/>
              <text text="第五行 The fifth line"/>
            </scrollview>
          </page>
          <page title="音视频" padding="16,14,16,14" layout="vbox" interval="12">
            <header size="-2,30" colorBkgnd="#F3F5F8">
              <items><item width="200" text="文件名"/><item width="90" text="时长"/><item width="120" text="状态"/></items>
            </header>
            <listbox name="lst" size="-2,120" itemHeight="28" curSel="1" colorBorder="#E3E7ED" padding="1">
              <items><item text="会议录音.mp3"/><item text="访谈 第二部分.wav"/><item text="课程视频.mp4"/>
                <item text="播客.m4a"/><item text="采访.flac"/></items>
            </listbox>
            <window size="-2,-1" layout="hbox" interval="10" gravity="center">
              <text text="输出目录"/>
              <combobox size="220,30" curSel="0"><items><item text="桌面"/><item text="文档"/></items></combobox>
            </window>
          </page>
          <page title="长文本" padding="16,14,16,14" layout="vbox" interval="12">
            <edit name="one" size="-2,32" text="单行输入 Single line"/>
            <edit name="multi" size="-2,150" multiLines="1" text="多行文本：把需要转换成语音的文字粘贴在这里，支持自动换行。The multi-line box wraps long lines at the edge of the box."/>
          </page>
        </tabctrl>
      </root></SOUI>)");
    // The pointer is moved into the window before any picture is taken, so whatever hover painting
    // the control under (200,150) does is in each one.
    m_backend.MouseMove(Hwnd(), 200, 150);
    // Page 1 is saved with the pointer at (100,160), then page 2 with the focused multi-line box
    // selecting characters 5 to 12, to the path plus .edit.png; page 0 is selected again at the
    // end because the accent check looks under the first tab.
    if (const char* path = std::getenv("TVC_KIT_GALLERY2")) {
        m_host->FindChildByName2<STabCtrl>(L"tab")->SetCurSel(1);
        m_backend.MouseMove(Hwnd(), 100, 160);
        EXPECT_TRUE(m_backend.SaveScreenshot(Hwnd(), path));
        m_host->FindChildByName2<STabCtrl>(L"tab")->SetCurSel(2);
        m_host->FindChildByName(L"multi")->SetFocus();
        m_host->FindChildByName(L"multi")->SSendMessage(0x00B1 /* EM_SETSEL */, 5, 12);
        std::string third = std::string(path) + ".edit.png";
        EXPECT_TRUE(m_backend.SaveScreenshot(Hwnd(), third));
        m_host->FindChildByName2<STabCtrl>(L"tab")->SetCurSel(0);
    }
    // The scale goes back to 100 before the capture, so the pixel check reads the window at its
    // normal size.
    if (const char* path = std::getenv("TVC_KIT_GALLERY150")) {
        SendMessageW(Hwnd(), UM_SETSCALE, 150, 0);
        EXPECT_TRUE(m_backend.SaveScreenshot(Hwnd(), path));
        SendMessageW(Hwnd(), UM_SETSCALE, 100, 0);
    }
    BitmapPtr shot = m_backend.Capture(Hwnd());
    ASSERT_TRUE(shot);
    if (const char* path = std::getenv("TVC_KIT_GALLERY")) {
        EXPECT_TRUE(m_backend.SaveScreenshot(Hwnd(), path));
    }
    // The selected tab's accent underline is there.
    const CRect tabRect = m_host->FindChildByName2<SWindow>(L"tab")->GetWindowRect();
    // The strip scanned is 120 pixels wide and four rows deep, from the tab's top plus 30 to plus
    // 33, the last rows of its 34-pixel header; more than 50 of those 480 pixels must equal the
    // accent colour exactly, so blended pixels do not count.
    int accent = 0;
    for (int x = tabRect.left; x < tabRect.left + 120; ++x)
        for (int y = tabRect.top + 30; y < tabRect.top + 34; ++y)
            if (shot->GetPixel(x, y) == 0xFF2F6FEDu)
                ++accent;
    EXPECT_GT(accent, 50);
}

}  // namespace
}  // namespace SOUI
