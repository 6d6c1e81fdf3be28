/*
 * Tests CSysSpecialFolder on a system where each folder comes from HOME, XDG_CONFIG_HOME,
 * XDG_DATA_HOME and the user-dirs.dirs file in the config folder. Each case sets these with
 * ScopedEnv over a CTempFolder and compares the paths returned. Folder paths end with a slash,
 * while GetDownloads returns its path without one.
 */
#include "foundation/CSysSpecialFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/support/ProcTestHelpers.h"

namespace {

// Turns the UTF-8 paths built from the temp folder into the wide strings the getters return.
std::wstring W(const std::string& text) { return proctest::Wide(text); }

}  // namespace

TEST(CSysSpecialFolder, FoldersFollowTheXdgSettings) {
    CTempFolder home;
    const std::string config = home.Path() + "/cfg";
    // The config folder and Music are made first. Music matters because a folder missing from
    // user-dirs.dirs is used only if it exists below home.
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home.Path() + "/Music").c_str(), 0700), 0);
    ASSERT_TRUE(home.WriteFile("cfg/user-dirs.dirs",
                               "# written by xdg-user-dirs-update\n"
                               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                               "XDG_DOWNLOAD_DIR=\"/srv/downloads/\"\n"
                               "XDG_VIDEOS_DIR=\"relative/not/allowed\"\n"
                               "XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n"
                               "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"));
    proctest::ScopedEnv homeEnv("HOME", home.Path());
    proctest::ScopedEnv configEnv("XDG_CONFIG_HOME", config);
    // XDG_DATA_HOME ends with a slash, and the expected Fonts and CommonAppData paths show it is
    // not doubled.
    proctest::ScopedEnv dataEnv("XDG_DATA_HOME", home.Path() + "/data/");
    const std::string h = home.Path();
    const struct {
        CSysSpecialFolder::Folder folder;
        std::wstring expected;
    } rows[] = {
        {CSysSpecialFolder::Folder::AppData, W(config + "/")},
        {CSysSpecialFolder::Folder::Desktop, W(h + "/Schreibtisch/")},
        {CSysSpecialFolder::Folder::DesktopDirectory, W(h + "/Schreibtisch/")},
        {CSysSpecialFolder::Folder::Fonts, W(h + "/data/fonts/")},
        {CSysSpecialFolder::Folder::Music, W(h + "/Music/")},    // not in the file, but it exists
        {CSysSpecialFolder::Folder::Pictures, W(h + "/")},       // neither: the home folder
        {CSysSpecialFolder::Folder::Videos, W(h + "/")},         // a relative entry is ignored
        {CSysSpecialFolder::Folder::Documents, W(h) + L"/文档/"},  // the last entry wins
        {CSysSpecialFolder::Folder::Profile, W(h + "/")},
        {CSysSpecialFolder::Folder::CommonAppData, W(h + "/data/")},
        {CSysSpecialFolder::Folder::Startup, W(config + "/autostart/")},
    };
    // AppData is the config folder and Startup is autostart below it. Fonts and CommonAppData come
    // from the data folder. $HOME in an entry is replaced by the home path.
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.folder));
        EXPECT_EQ(CSysSpecialFolder::GetFolder(row.folder), row.expected);
    }
    // Downloads comes from its absolute entry with the trailing slash removed.
    EXPECT_EQ(CSysSpecialFolder::GetDownloads(), L"/srv/downloads");
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), W(h + "/data/"));
}

TEST(CSysSpecialFolder, DefaultsBelowHomeAndNothingWithoutHome) {
    CTempFolder home;
    proctest::ScopedEnv homeEnv("HOME", home.Path());
    // An empty XDG_CONFIG_HOME and a relative XDG_DATA_HOME are both ignored, so the .config and
    // .local/share defaults below HOME apply.
    proctest::ScopedEnv configEnv("XDG_CONFIG_HOME", "");
    proctest::ScopedEnv dataEnv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(CSysSpecialFolder::GetAppData(), W(home.Path() + "/.config/"));
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), W(home.Path() + "/.local/share/"));
    EXPECT_EQ(CSysSpecialFolder::GetDesktop(), W(home.Path() + "/"));

    // With HOME empty, each getter checked here returns an empty string rather than a path from
    // the root.
    proctest::ScopedEnv noHome("HOME", "");
    EXPECT_EQ(CSysSpecialFolder::GetProfile(), L"");
    EXPECT_EQ(CSysSpecialFolder::GetDesktop(), L"");
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppData(), L"");
    EXPECT_EQ(CSysSpecialFolder::GetDownloads(), L"");
}
