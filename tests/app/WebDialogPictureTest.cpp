// The web dialog's loading and error panels as the user sees them, in the light and the dark
// theme, at 100 and 150 percent, on the program's own resources.
#include <string>

#include "tests/app/WebDialogFixture.h"
#include "tests/ui/kit/ReferencePictures.h"

namespace SOUI {
namespace {

class WebDialogPictureTest : public WebDialogTest {
protected:
    void CheckPanels(const std::string& theme) {
        for (int scale : {100, 150}) {
            SCOPED_TRACE(scale);
            m_backend.SetScale(scale);
            const std::string suffix = theme + "_" + std::to_string(scale);
            Run(1, {[&](SDlgWke& d) {
                        ASSERT_TRUE(d.IsLoadingShown());
                        CheckAgainstReference(*ComposeWindows(m_backend, d.GetHwnd(), {d.GetHwnd()}),
                                              "web_dialog_loading_" + suffix);
                        Page().Begin();
                        Page().Fail();
                    },
                    // The panel has faded in.
                    [&](SDlgWke&) { m_backend.Advance(200); },
                    [&](SDlgWke& d) {
                        ASSERT_TRUE(d.IsErrorShown());
                        CheckAgainstReference(*ComposeWindows(m_backend, d.GetHwnd(), {d.GetHwnd()}),
                                              "web_dialog_error_" + suffix);
                    }});
        }
        m_backend.SetScale(100);
    }
};

class WebDialogDarkPictureTest : public WebDialogPictureTest {
protected:
    WebDialogDarkPictureTest() { m_theme = L"dark"; }
};

TEST_F(WebDialogPictureTest, LoadingAndErrorPanelsInTheDefaultTheme) { CheckPanels("default"); }

TEST_F(WebDialogDarkPictureTest, LoadingAndErrorPanelsInTheDarkTheme) { CheckPanels("dark"); }

}  // namespace
}  // namespace SOUI
