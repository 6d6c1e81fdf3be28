// The installation check and the path of "config.ini", over a private
// application-data folder.
#include "app/CBLLAppSelfCheck.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/CSrvProduct.h"
#include "foundation/ITipBox.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// Each test gets its own temporary home with XDG_DATA_HOME pointing at it. The member order
// matters: m_home must exist before m_dataHome reads its path, and the variable is restored before
// the folder goes away.
class AppSelfCheckTest : public ::testing::Test {
protected:
    std::string DataFolder() const { return m_home.File("TarvoTextVoiceConverter"); }

    CTempFolder m_home;
    CScopedEnv m_dataHome{"XDG_DATA_HOME", m_home.Path()};
};

// With XDG_DATA_HOME set, the config path is that folder plus TarvoTextVoiceConverter/config.ini,
// turned into a wide string.
TEST_F(AppSelfCheckTest, TheConfigPathLiesInTheProductDataFolder) {
    EXPECT_EQ(CSrvProduct::Instance().GetConfigPath(),
              platform::Utf8ToWide(m_home.Path() + "/TarvoTextVoiceConverter/config.ini"));
    // Without any application-data folder there is no path, never a relative one.
    CScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    // HOME is unset too, since under the XDG rules it is the fallback base when XDG_DATA_HOME is
    // missing; only with both gone does GetConfigPath give an empty string and Check fail.
    CScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(CSrvProduct::Instance().GetConfigPath(), L"");
    CBLLAppSelfCheck check;
    EXPECT_FALSE(check.Check());
}

// Check passes only when the data folder is a real folder and an entry named config.ini exists
// inside it, whether file or folder. CheckDataFolder tracks only the folder itself, so a plain
// file at that path counts as no folder.
TEST_F(AppSelfCheckTest, TheDataFolderAndSomethingNamedConfigIniMustExist) {
    enum class Config { None, File, Folder };
    struct Row {
        const char* name;
        bool folder;      // the data folder is a folder (else a file of that name, or nothing)
        bool folderFile;  // a file stands where the data folder should be
        Config config;
        bool complete;
    } rows[] = {
        {"nothing installed", false, false, Config::None, false},
        {"data folder without config.ini", true, false, Config::None, false},
        {"data folder with config.ini", true, false, Config::File, true},
        {"a folder named config.ini", true, false, Config::Folder, true},
        {"a file in place of the data folder", false, true, Config::None, false},
    };
    // Every row builds its own home and environment, both undone at the end of the iteration, so
    // no row sees another row's files.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTempFolder home;
        CScopedEnv dataHome("XDG_DATA_HOME", home.Path());
        const std::string data = home.File("TarvoTextVoiceConverter");
        // An ASSERT inside the loop ends the whole test, not just the row, when the setup of the
        // files fails.
        if (r.folder)
            ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
        if (r.folderFile)
            ASSERT_TRUE(home.WriteFile("TarvoTextVoiceConverter", ""));
        if (r.config == Config::File)
            ASSERT_TRUE(home.WriteFile("TarvoTextVoiceConverter/config.ini", ""));
        if (r.config == Config::Folder)
            ASSERT_EQ(::mkdir((data + "/config.ini").c_str(), 0700), 0);
        CBLLAppSelfCheck check;
        EXPECT_EQ(check.CheckDataFolder(), r.folder);
        EXPECT_EQ(check.Check(), r.complete);
    }
}

// For each of the three answers, ShowIncompleteTip shows exactly one box with no owner, no second
// line and no icon skin, and returns the answer the box gave.
TEST_F(AppSelfCheckTest, TheIncompleteInstallationTipOffersTheDownload) {
    for (int answer : {ITipBox::kOk, ITipBox::kCancel, ITipBox::kClose}) {
        SCOPED_TRACE(answer);
        CRecordingTipBox box(answer);
        EXPECT_EQ(CBLLAppSelfCheck::ShowIncompleteTip(box), answer);
        ASSERT_EQ(box.GetShown().size(), 1u);
        const auto& shown = box.GetShown()[0];
        EXPECT_EQ(shown.owner, nullptr);
        EXPECT_EQ(shown.title, L"Tarvo文字语音转换软件");
        EXPECT_EQ(shown.firstLine, L"检测到程序不完整，请重新下载安装！");
        EXPECT_EQ(shown.secondLine, L"");
        EXPECT_EQ(shown.iconSkin, L"");
        EXPECT_EQ(shown.okText, L"下载软件");
        EXPECT_EQ(shown.cancelText, L"取消");
    }
}

}  // namespace
