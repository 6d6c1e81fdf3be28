// The boxes of the program shell as the user sees them: the incomplete
// installation tip and the update question with and without its cancel
// button, on the program's own resources, headless at 100 and 150 percent.
#include <functional>
#include <string>

#include "app/CBLLAppSelfCheck.h"
#include "app/CBLLUpdateCheck.h"
#include "app/UiDefinitions.h"
#include "foundation/ITipBox.h"
#include "tests/app/AppResourceFixture.h"
#include "tests/support/CFakeAccountService.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SDlgTipChina.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// The program's box with the texts asked for; the first one it shows is
// pictured from inside its modal loop and answered with cancel.
class CPicturingTipBox : public ITipBox {
public:
    explicit CPicturingTipBox(SHeadlessBackend& backend) : m_backend(backend) {}

    int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& iconSkin, const std::wstring& okText, const std::wstring& cancelText) override {
        Scripted<SDlgTipChina> tip(title, firstLine, secondLine, iconSkin, okText, cancelText);
        tip.script = [this](Scripted<SDlgTipChina>& t) {
            t.Paint();
            if (!picture)
                picture = m_backend.Capture(t.GetHwnd());
            t.EndDialog(kCancel);
        };
        return static_cast<int>(tip.DoModal(owner));
    }

    BitmapPtr picture;

private:
    SHeadlessBackend& m_backend;
};

class ShellBoxesPictureTest : public AppResourceTest {
protected:
    void SetUp() override {
        RegisterUiKitControls(m_app);
        ASSERT_TRUE(InstallProgramResources(m_app, m_folder)) << LogText();
        ASSERT_TRUE(LoadUiDefinitions(m_definitions, m_folder, L"default")) << LogText();
        CDlgStackMgr::Instance()->Reset();
    }
    void TearDown() override {
        CDlgStackMgr::Instance()->Reset();
        ReleaseUiDefinitions(m_definitions);
    }

    SUiDefinitions m_definitions;
};

TEST_F(ShellBoxesPictureTest, TheIncompleteInstallationTip) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        CPicturingTipBox box(m_backend);
        EXPECT_EQ(CBLLAppSelfCheck::ShowIncompleteTip(box), ITipBox::kCancel);
        ASSERT_TRUE(box.picture);
        CheckAgainstReference(*box.picture, "self_check_tip_" + std::to_string(scale));
    }
}

TEST_F(ShellBoxesPictureTest, TheUpdateQuestionWithAndWithoutCancel) {
    struct Row {
        const wchar_t* force;
        const char* name;
    } rows[] = {{L"0", "update_question"}, {L"1", "update_question_forced"}};
    for (const Row& r : rows) {
        for (int scale : {100, 150}) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(scale));
            m_backend.SetScale(scale);
            CFakeAccountService account;
            account.server[IAccountService::kServerLatestVersion] = L"310";
            account.serverByKey[L"ForceUpdate"] = r.force;
            CPicturingTipBox box(m_backend);
            // No updater: a forced update ends in the failed start's tip, which is not pictured.
            CBLLUpdateCheck check(account, box, {L"303", L"3.0.3"}, {L"/nonexistent/ZirnUp"});
            EXPECT_FALSE(check.CheckUpdate(nullptr, "https://app.test/", true));
            ASSERT_TRUE(box.picture);
            CheckAgainstReference(*box.picture, std::string(r.name) + "_" + std::to_string(scale));
        }
    }
}

}  // namespace
}  // namespace SOUI
