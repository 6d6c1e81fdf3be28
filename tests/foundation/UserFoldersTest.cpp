/*
 * Checks how CSysSpecialFolder resolves folders from HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and the
 * user-dirs.dirs file under the config folder. Each test points HOME at a fresh temporary folder
 * and sets the variables through CScopedEnv, so results depend only on what the test wrote and
 * created.
 */
#include "foundation/UserFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::Wide;

}  // namespace

TEST(CSysSpecialFolder, FoldersFollowTheXdgSettings) {
    CTempFolder home;
    const std::string config = home.Path() + "/cfg";
    // The config and Music folders must exist before the lookups; Music is found only because it
    // is on disk.
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home.Path() + "/Music").c_str(), 0700), 0);
    // In an entry, $HOME is replaced by the home folder and absolute paths are taken as written.
    // For a repeated key, the later line wins.
    ASSERT_TRUE(home.WriteFile("cfg/user-dirs.dirs",
                               "# written by xdg-user-dirs-update\n"
                               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                               "XDG_DOWNLOAD_DIR=\"/srv/downloads/\"\n"
                               "XDG_VIDEOS_DIR=\"relative/not/allowed\"\n"
                               "XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n"
                               "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"));
    CScopedEnv homeEnv("HOME", home.Path());
    CScopedEnv configEnv("XDG_CONFIG_HOME", config);
    // Given with a trailing slash, yet fonts land in data/fonts/ with no doubled separator.
    CScopedEnv dataEnv("XDG_DATA_HOME", home.Path() + "/data/");
    const std::string h = home.Path();
    const struct {
        CSysSpecialFolder::Folder folder;
        std::wstring expected;
    } rows[] = {
        {CSysSpecialFolder::Folder::AppData, Wide(config + "/")},
        {CSysSpecialFolder::Folder::Desktop, Wide(h + "/Schreibtisch/")},
        {CSysSpecialFolder::Folder::DesktopDirectory, Wide(h + "/Schreibtisch/")},
        {CSysSpecialFolder::Folder::Fonts, Wide(h + "/data/fonts/")},
        {CSysSpecialFolder::Folder::Music, Wide(h + "/Music/")},      // not in the file, but it exists
        {CSysSpecialFolder::Folder::Pictures, Wide(h + "/")},         // neither: the home folder
        {CSysSpecialFolder::Folder::Videos, Wide(h + "/")},           // a relative entry is ignored
        {CSysSpecialFolder::Folder::Documents, Wide(h) + L"/文档/"},  // the last entry wins
        {CSysSpecialFolder::Folder::Profile, Wide(h + "/")},
        {CSysSpecialFolder::Folder::CommonAppData, Wide(h + "/data/")},
        {CSysSpecialFolder::Folder::Startup, Wide(config + "/autostart/")},
    };
    // Every path GetFolder returns ends in a slash, whether it comes from the file, the
    // environment or the home fallback.
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.folder));
        EXPECT_EQ(CSysSpecialFolder::GetFolder(row.folder), row.expected);
    }
    // GetDownloads returns its entry without the trailing slash, unlike GetFolder.
    EXPECT_EQ(CSysSpecialFolder::GetDownloads(), L"/srv/downloads");
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), Wide(h + "/data/"));
}

TEST(CSysSpecialFolder, DefaultsBelowHomeAndNothingWithoutHome) {
    CTempFolder home;
    CScopedEnv homeEnv("HOME", home.Path());
    // An empty XDG_CONFIG_HOME and a relative XDG_DATA_HOME are both ignored, so the defaults
    // below HOME apply.
    CScopedEnv configEnv("XDG_CONFIG_HOME", "");
    CScopedEnv dataEnv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(CSysSpecialFolder::GetAppData(), Wide(home.Path() + "/.config/"));
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), Wide(home.Path() + "/.local/share/"));
    EXPECT_EQ(CSysSpecialFolder::GetDesktop(), Wide(home.Path() + "/"));

    // With HOME empty, even the folders that need no XDG entry resolve to nothing.
    CScopedEnv noHome("HOME", "");
    EXPECT_EQ(CSysSpecialFolder::GetProfile(), L"");
    EXPECT_EQ(CSysSpecialFolder::GetDesktop(), L"");
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), L"");
    EXPECT_EQ(CSysSpecialFolder::GetDownloads(), L"");
}
