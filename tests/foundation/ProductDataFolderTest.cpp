/*
 * Checks where the product's data folder and its files lie, taken from XDG_DATA_HOME or else from
 * HOME, and that every path comes out empty when neither gives an absolute folder. CScopedEnv sets
 * or unsets an environment variable for the scope of a test, so each case controls the lookup.
 * Further cases check that CreateDataFolders makes a private folder tree and can run twice, that
 * ClearWorkFolders removes only files and links in the work folders, how the desktop folder is
 * found, and that the executable's folder has no trailing slash.
 */
#include "foundation/ProductDataFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::IsDir;
using foundationtest::Wide;

TEST(ProductDataFolder, PathsUnderXdgDataHome) {
    CTempFolder folder;
    const std::string data = folder.File("share");
    // GetCommonAppDataDir drops the trailing '/' on XDG_DATA_HOME, while every folder path built
    // under it ends in '/'.
    CScopedEnv xdg("XDG_DATA_HOME", data + "/");
    const std::wstring root = Wide(data + "/TarvoTextVoiceConverter/");
    EXPECT_EQ(GetCommonAppDataDir(), Wide(data));
    EXPECT_EQ(GetDataFolder(), root);
    EXPECT_EQ(GetTempFolder(), root + L"temp/");
    EXPECT_EQ(GetPcmFolder(), root + L"pcm/");
    EXPECT_EQ(GetCookieFolder(), root + L"cookie/");
    EXPECT_EQ(GetUserSettingIniPath(), root + L"usersetting.ini");
    EXPECT_EQ(GetDataConfigIniPath(), root + L"config.ini");
    EXPECT_EQ(GetCookieFilePath(), root + L"cookie/cookie.dat");

    // The application-data folder itself does not exist yet: it is made too.
    ASSERT_TRUE(CreateDataFolders());
    EXPECT_TRUE(IsDir(data + "/TarvoTextVoiceConverter/cookie"));
    EXPECT_FALSE(IsDir(data + "/TarvoTextVoiceConverter/pcm"));
    struct stat info {};
    ASSERT_EQ(stat((data + "/TarvoTextVoiceConverter").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the data folder is private";
    EXPECT_TRUE(CreateDataFolders()) << "a second call finds everything in place";
}

TEST(ProductDataFolder, FallsBackToHomeAndReportsMissingRoot) {
    CTempFolder folder;
    {
        // A relative XDG_DATA_HOME is passed over in favour of HOME plus ".local/share".
        CScopedEnv xdg("XDG_DATA_HOME", "relative/share");  // not absolute: ignored
        CScopedEnv home("HOME", folder.Path());
        EXPECT_EQ(GetDataFolder(), Wide(folder.Path() + "/.local/share/TarvoTextVoiceConverter/"));
    }
    CScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    CScopedEnv home("HOME", std::nullopt);
    // With both variables unset no path is formed. Each getter returns empty, CreateDataFolders
    // fails, and ClearWorkFolders must not act on a relative path.
    EXPECT_EQ(GetCommonAppDataDir(), L"");
    EXPECT_EQ(GetDataFolder(), L"");
    EXPECT_EQ(GetPcmFolder(), L"");
    EXPECT_EQ(GetUserSettingIniPath(), L"");
    EXPECT_EQ(GetCookieFilePath(), L"");
    EXPECT_FALSE(CreateDataFolders());
    ClearWorkFolders();  // nothing to clear, nothing relative touched
}

TEST(ProductDataFolder, ClearWorkFoldersDeletesFilesOnly) {
    CTempFolder folder;
    CScopedEnv xdg("XDG_DATA_HOME", folder.Path());
    const std::string root = folder.File("TarvoTextVoiceConverter");
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    // The tree holds files directly in pcm and temp, a file in a pcm subfolder, a settings file in
    // the data folder, and a link in temp to a file outside the tree.
    for (const char* sub : {"/pcm", "/temp", "/pcm/keep"})
        ASSERT_EQ(mkdir((root + sub).c_str(), 0700), 0);
    ASSERT_TRUE(folder.WriteFile("TarvoTextVoiceConverter/pcm/a.pcm", "x"));
    ASSERT_TRUE(folder.WriteFile("TarvoTextVoiceConverter/pcm/keep/b.pcm", "x"));
    ASSERT_TRUE(folder.WriteFile("TarvoTextVoiceConverter/temp/c.txt", "x"));
    ASSERT_TRUE(folder.WriteFile("TarvoTextVoiceConverter/usersetting.ini", "x"));
    ASSERT_TRUE(folder.WriteFile("target.txt", "x"));
    ASSERT_EQ(symlink(folder.File("target.txt").c_str(), (root + "/temp/link").c_str()), 0);

    // Only files directly in the work folders go. The link is removed but not its target, and the
    // subfolder, its file and the settings file all remain.
    ClearWorkFolders();

    EXPECT_NE(access((root + "/pcm/a.pcm").c_str(), F_OK), 0);
    EXPECT_NE(access((root + "/temp/c.txt").c_str(), F_OK), 0);
    struct stat info {};
    EXPECT_NE(lstat((root + "/temp/link").c_str(), &info), 0);
    EXPECT_EQ(access(folder.File("target.txt").c_str(), F_OK), 0) << "a link's target is not deleted";
    EXPECT_EQ(access((root + "/pcm/keep/b.pcm").c_str(), F_OK), 0) << "subfolders stay";
    EXPECT_EQ(access((root + "/usersetting.ini").c_str(), F_OK), 0);
    // A missing folder counts as nothing to delete, so DeleteFilesInFolder returns true.
    EXPECT_TRUE(DeleteFilesInFolder(Wide(folder.File("missing"))));
}

TEST(ProductDataFolder, DesktopFolderTable) {
    struct Row {
        const char* name;
        const char* userDirs;  // null: no file
        bool makeDesktop;
        std::string expectedUnderHome;  // relative to HOME
    };
    const Row rows[] = {
        {"user-dirs with $HOME", "# comment\nXDG_DESKTOP_DIR=\"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n", false,
         "/\xE6\xA1\x8C\xE9\x9D\xA2"},
        {"no file, Desktop present", nullptr, true, "/Desktop"},
        {"no file, no Desktop", nullptr, false, ""},
        {"relative value ignored", "XDG_DESKTOP_DIR=\"Desk\"\n", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        CScopedEnv home("HOME", folder.Path());
        CScopedEnv config("XDG_CONFIG_HOME", folder.File("config"));
        if (row.userDirs != nullptr) {
            ASSERT_EQ(mkdir(folder.File("config").c_str(), 0700), 0);
            ASSERT_TRUE(folder.WriteFile("config/user-dirs.dirs", row.userDirs));
        }
        if (row.makeDesktop) {
            ASSERT_EQ(mkdir(folder.File("Desktop").c_str(), 0700), 0);
        }
        EXPECT_EQ(GetDesktopDir(), Wide(folder.Path() + row.expectedUnderHome));
    }
    CScopedEnv home("HOME", std::nullopt);
    // With HOME unset there is no fallback, and the result is empty.
    EXPECT_EQ(GetDesktopDir(), L"");
}

TEST(ProductDataFolder, ExeDirHasNoTrailingSlash) {
    const std::wstring dir = GetExeDir();
    ASSERT_FALSE(dir.empty());
    // When TVC_TEST_BIN_DIR is set, the folder must equal that value after realpath, so links in
    // the value are followed before comparing.
    EXPECT_NE(dir.back(), L'/');
    const char* binDir = std::getenv("TVC_TEST_BIN_DIR");
    if (binDir != nullptr) {
        char resolved[4096];
        ASSERT_NE(realpath(binDir, resolved), nullptr);
        EXPECT_EQ(dir, Wide(resolved));
    }
}

}  // namespace
