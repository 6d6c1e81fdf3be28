// Opening a folder that no file manager can show says so, with the folder, instead of nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/SystemActions.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CRecordingTipBox.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::Wide;

// PATH pointed at a folder for the test, put back afterwards.
class ScopedPath {
public:
    // Remembers the old PATH, empty when unset, before replacing it; the destructor writes the
    // remembered text back, so an unset PATH returns as an empty one.
    explicit ScopedPath(const std::string& path) {
        if (const char* old = std::getenv("PATH"))
            m_old = old;
        setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

class FolderOpenerTipTest : public ::testing::Test {
protected:
    // The opener hook is global, so each test clears it afterwards to leave later tests on the
    // default opener.
    void TearDown() override { SetFolderOpener({}); }

    CRecordingTipBox m_tipBox;
    // This value is never used as a window; the tests only check that it is passed through to the
    // tip.
    HWND m_owner = reinterpret_cast<HWND>(0x1234);
    CTempFolder m_folder;
};

TEST_F(FolderOpenerTipTest, AFolderNoFileManagerShowsIsToldWithItsPath) {
    const std::wstring target = Wide(m_folder.File("输出"));
    const struct {
        const char* what;
        bool hooked;  // a file manager that refuses; otherwise the desktop's opener, not installed
    } rows[] = {{"the file manager does not start", true}, {"no opener on the PATH", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The tip box is reset for each row, so each row must show exactly one tip of its own.
        m_tipBox = CRecordingTipBox();
        if (row.hooked)
            SetFolderOpener([](const std::wstring&) { return false; });
        else
            SetFolderOpener({});
        // PATH holds only the empty temporary folder, so no opener program can be found when no
        // hook is set.
        ScopedPath path(m_folder.Path());
        EXPECT_FALSE(OpenFolderInExplorer(m_tipBox, m_owner, target));
        ASSERT_EQ(m_tipBox.GetShown().size(), 1u);
        const CRecordingTipBox::Shown& shown = m_tipBox.GetShown()[0];
        EXPECT_EQ(shown.owner, m_owner);
        // The tip names the folder on its second line, with an OK button and no cancel button or
        // icon skin.
        EXPECT_EQ((std::vector<std::wstring>{shown.title, shown.firstLine, shown.secondLine, shown.iconSkin,
                                             shown.okText, shown.cancelText}),
                  (std::vector<std::wstring>{L"提示", L"无法打开该目录", target, L"", L"确定", L""}));
    }
}

TEST_F(FolderOpenerTipTest, AFolderThatOpensIsNotTold) {
    std::vector<std::wstring> opened;
    SetFolderOpener([&](const std::wstring& folder) {
        opened.push_back(folder);
        return true;
    });
    const std::wstring target = Wide(m_folder.Path());
    EXPECT_TRUE(OpenFolderInExplorer(m_tipBox, m_owner, target));
    // A working opener is called once with the folder unchanged, and no tip appears.
    EXPECT_EQ(opened, std::vector<std::wstring>{target});
    EXPECT_TRUE(m_tipBox.GetShown().empty());
}

}  // namespace
