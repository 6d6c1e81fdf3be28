/*
 * Checks that CWebViewScripts reaches only web view controls. A layout is built on the headless
 * kit with one wkeWebkit and one plain window. Scripts and bound functions aimed at the plain
 * window or at a null window are refused. Those aimed at the web view reach the single headless
 * web view the back end records.
 */
#include "ui/main/bars/CWebViewScripts.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/kit/KitTestFixture.h"
#include "ui/kit/SWkeWebkit.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

class WebViewScriptsTest : public KitTest {
protected:
    WebViewScriptsTest() {
        // Registers the kit controls so that the layout's wkeWebkit element becomes a web view the
        // back end can track.
        RegisterUiKitControls(m_app);
        AddResource(L"LAYOUT", L"page",
                    R"(<SOUI width="300" height="200"><root>)"
                    R"(<wkeWebkit name="web" pos="0,0,-0,100"/><window name="plain" pos="0,100,-0,-0"/>)"
                    R"(</root></SOUI>)");
        m_host = std::make_unique<SHostWnd>(L"LAYOUT:page");
        EXPECT_NE(m_host->Create(), nullptr);
    }
    std::unique_ptr<SHostWnd> m_host;
    CWebViewScripts m_scripts;
};

TEST_F(WebViewScriptsTest, ScriptsReachOnlyWebViews) {
    SWindow* web = m_host->FindChildByName(L"web");
    SWindow* plain = m_host->FindChildByName(L"plain");
    ASSERT_TRUE(web && plain);
    ASSERT_EQ(m_backend.GetWebViews().size(), 1u);
    SHeadlessWebView& page = *m_backend.GetWebViews()[0];

    EXPECT_TRUE(m_scripts.RunScript(web, L"show()"));
    EXPECT_EQ(page.GetScripts(), std::vector<std::wstring>{L"show()"});
    EXPECT_FALSE(m_scripts.RunScript(plain, L"show()"));
    EXPECT_FALSE(m_scripts.RunScript(nullptr, L"show()"));

    std::vector<std::wstring> got;
    EXPECT_TRUE(m_scripts.BindFunction(web, L"jsAdNotify", 2, [&](const std::vector<std::wstring>& a) { got = a; }));
    EXPECT_FALSE(m_scripts.BindFunction(plain, L"jsAdNotify", 2, [](const std::vector<std::wstring>&) {}));
    // Calling the bound name from the page side with two arguments passes them to the callback
    // unchanged, non-ASCII text included.
    EXPECT_TRUE(page.CallFunction(L"jsAdNotify", {L"1", L"关闭"}));
    EXPECT_EQ(got, (std::vector<std::wstring>{L"1", L"关闭"}));
}

}  // namespace
}  // namespace SOUI
