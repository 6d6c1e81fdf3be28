/*
 * Checks the system actions with hooks installed by the fixture, so opening a folder or shutting
 * down only records its arguments. Tests that need the network probe set it themselves. Folder
 * actions run on real paths inside a CTempFolder. Failures are seen through a CRecordingTipBox,
 * which keeps each tip it was asked to show.
 */
#include "foundation/SystemActions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::Wide;

// Installs recording hooks so that nothing real is started, and removes them again.
class SystemActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each folder the action would open is recorded, and the hook reports success.
        SetFolderOpener([this](const std::wstring& folder) {
            m_opened.push_back(folder);
            return true;
        });
        SetShutdownAction([this](int mode, bool force) {
            m_shutdowns.push_back({mode, force});
            return true;
        });
    }
    // Empty functions clear all three hooks, including the probe some tests set, so no hook
    // outlives the fixture whose this it captured.
    void TearDown() override {
        SetFolderOpener({});
        SetShutdownAction({});
        SetNetworkProbe({});
    }

    std::vector<std::wstring> m_opened;
    std::vector<std::pair<int, bool>> m_shutdowns;
    CRecordingTipBox m_tipBox;
    // An arbitrary handle value, which the tip test expects to see again as the tip's owner.
    HWND m_owner = reinterpret_cast<HWND>(0x1234);
};

TEST_F(SystemActionsTest, OpenFolderCreatesMissingFolder) {
    CTempFolder folder;
    // Neither level of the path exists yet and its last part is not ASCII. The call must create
    // both before opening the path.
    const std::wstring target = Wide(folder.File("out/\u8F93\u51FA"));
    EXPECT_TRUE(OpenFolderInExplorer(m_tipBox, m_owner, target));
    struct stat info {};
    EXPECT_EQ(stat(folder.File("out/\u8F93\u51FA").c_str(), &info), 0);
    EXPECT_EQ(m_opened, std::vector<std::wstring>{target});
    EXPECT_TRUE(m_tipBox.GetShown().empty());
}

TEST_F(SystemActionsTest, OpenFolderThatCannotBeMadeShowsTip) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("file", "x"));
    // A path under a regular file can never become a folder, so creation fails and nothing is
    // opened.
    const std::wstring target = Wide(folder.File("file/sub"));
    EXPECT_FALSE(OpenFolderInExplorer(m_tipBox, m_owner, target));
    EXPECT_TRUE(m_opened.empty());
    ASSERT_EQ(m_tipBox.GetShown().size(), 1u);
    const CRecordingTipBox::Shown& shown = m_tipBox.GetShown()[0];
    EXPECT_EQ(shown.owner, m_owner);
    EXPECT_EQ((std::vector<std::wstring>{shown.title, shown.firstLine, shown.secondLine, shown.iconSkin, shown.okText,
                                         shown.cancelText}),
              (std::vector<std::wstring>{L"提示", L"该目录不存在", target, L"", L"确认", L"取消"}));
}

TEST_F(SystemActionsTest, ShutdownModes) {
    struct Row {
        int mode;
        bool force;
        bool accepted;
    };
    // Modes 0 to 2 reach the hook with their force flag, while mode 3 and mode -1 are refused
    // without calling it.
    const Row rows[] = {{0, false, true}, {1, true, true}, {2, false, true}, {3, true, false}, {-1, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        m_shutdowns.clear();
        EXPECT_EQ(ShutdownWindows(row.mode, row.force), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(m_shutdowns, (std::vector<std::pair<int, bool>>{{row.mode, row.force}}));
        } else {
            EXPECT_TRUE(m_shutdowns.empty()) << "a refused mode does nothing";
        }
    }
}

TEST_F(SystemActionsTest, NetworkStateFromProbe) {
    SetNetworkProbe([] { return false; });
    EXPECT_FALSE(CheckNetworkState());
    SetNetworkProbe([] { return true; });
    EXPECT_TRUE(CheckNetworkState());
}

TEST_F(SystemActionsTest, ConnectionFlagsFollowTheProbe) {
    struct Row {
        bool online;
        DWORD flags;
    };
    // flags starts at 0xFFFF so each row proves the call overwrites it. A null pointer is accepted
    // and still returns the probe's answer.
    for (const Row& row : {Row{true, kConnectionLan}, Row{false, kConnectionOffline}}) {
        SCOPED_TRACE(row.online);
        SetNetworkProbe([&row] { return row.online; });
        DWORD flags = 0xFFFF;
        EXPECT_EQ(GetConnectionFlags(&flags), row.online);
        EXPECT_EQ(flags, row.flags);
        EXPECT_EQ(GetConnectionFlags(nullptr), row.online);
    }
}

}  // namespace

// Selecting a file opens its folder, passed with a trailing slash, and selecting a folder opens
// that folder. A missing path returns false and opens nothing.
TEST_F(SystemActionsTest, ExplorerSelectOpensTheHoldingFolder) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("song.mp3", "x"));
    ASSERT_EQ(mkdir(folder.File("out").c_str(), 0700), 0);
    EXPECT_TRUE(OpenExplorerSelect(Wide(folder.File("song.mp3"))));
    EXPECT_TRUE(OpenExplorerSelect(Wide(folder.File("out"))));
    EXPECT_FALSE(OpenExplorerSelect(Wide(folder.File("missing.mp3"))));
    const std::vector<std::wstring> expected = {Wide(folder.Path() + "/"), Wide(folder.File("out"))};
    EXPECT_EQ(m_opened, expected);
}
