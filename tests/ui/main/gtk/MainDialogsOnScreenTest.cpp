// The failed-files box and the import dialog over the main window, shown by the
// GTK back end on the X display, read back from the screen and compared with
// their headless rendering at 100 and 150 percent.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/FeatureNames.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "platform/win/WinMessages.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"
#include "ui/kit/SDlgErrorResult.h"
#include "ui/main/files/SDlgLoadingFiles.h"

namespace SOUI {
namespace {

using MainDialogsOnScreenTest = MainDlgOnScreenTest;

TEST_F(MainDialogsOnScreenTest, FailedFilesBoxOfTheImportAndOfTheExportMatchesTheHeadlessRendering) {
    // Two reasons with four paths in all; the same list is shown in both modes.
    const SDlgErrorResult::Failures failures = {
        {L"文件格式不支持", {L"/srv/in/演示文稿.key", L"/srv/in/扫描件.tiff", L"/srv/in/会议记录（草稿）.pages"}},
        {L"文件已存在", {L"/srv/in/周会纪要.m4a"}}};
    // Mode 0 gets the import title and mode 2 the export title, and each mode is compared on its
    // own.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CompareDialogWithHeadless(
            [&](Program& program, const Snap& snap) {
                Scripted<SDlgErrorResult> box(mode,
                                              mode == 0 ? L"4 个文件导入失败，请检查失败原因" : L"4 个文件导出失败",
                                              failures, L"", L"提示", false, true);
                box.SetMaskFlag(false);
                // The ready test always holds, so the box is snapped as soon as its script runs.
                // It then ends with 1, which DoModal must return.
                box.script = [&](Scripted<SDlgErrorResult>& b) {
                    snap(b, [] { return true; });
                    b.EndDialog(1);
                };
                EXPECT_EQ(box.DoModal(program.dlg->GetHwnd()), 1);
            },
            "failed-files-mode" + std::to_string(mode));
    }
}

// An import held on its third file: the converter of documents never ends.
class ImportDialogOnScreenTest : public MainDlgOnScreenTest {
protected:
    void SetUp() override {
        MainDlgOnScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The script must be executable before the media runners are pointed at this folder, where
        // they find it in place of a real converter.
        ASSERT_EQ(::mkdir(m_home.File("bin").c_str(), 0755), 0);
        ASSERT_TRUE(m_home.WriteFile("bin/build_3party", "#!/bin/sh\nexec sleep 300\n"));
        ASSERT_EQ(::chmod(m_home.File("bin/build_3party").c_str(), 0755), 0);
        SetMediaProgramFolder(Utf82Unicode(m_home.File("bin")));
    }
    void TearDown() override {
        // The folder is cleared before the base teardown removes the temporary home, so no later
        // test looks in it.
        SetMediaProgramFolder(L"");
        MainDlgOnScreenTest::TearDown();
    }
};

TEST_F(ImportDialogOnScreenTest, DuringAnImportMatchesTheHeadlessRendering) {
    // Five inputs; only the third is a .docx and needs the stalled converter, so the import halts
    // there.
    ASSERT_EQ(::mkdir(m_home.File("in").c_str(), 0755), 0);
    std::vector<std::wstring> paths;
    for (const char* name : {"会议纪要 第一季度.txt", "产品说明.txt", "年度项目计划书（最终修订版本）第三稿.docx",
                             "附录.txt", "封面.txt"}) {
        ASSERT_TRUE(m_home.WriteFile(std::string("in/") + name, "text"));
        paths.push_back(Utf82Unicode(m_home.File(std::string("in/") + name)));
    }
    CompareDialogWithHeadless(
        [&](Program& program, const Snap& snap) {
            Scripted<SDlgLoadingFiles> dialog(paths, kFeatureLongText, program.dlg->GetHwnd(), *program.engine);
            dialog.script = [&](Scripted<SDlgLoadingFiles>& d) {
                snap(d, [&] {
                    SWindow* index = d.FindChildByName(L"labelCurrentFileIndex");
                    // Ready once two files are done and the label reads 3/5, which is the held
                    // state on both back ends.
                    return d.GetProgress().processed == 2 && index && index->GetWindowText() == L"3/5";
                });
                // Stopping the import lets DoModal return; otherwise it would wait on the sleeping
                // converter.
                d.Stop();
            };
            dialog.DoModal(program.dlg->GetHwnd());
            // The main window takes the import's report before it goes.
            DispatchPendingMessages();
        },
        "import-dialog");
}

}  // namespace
}  // namespace SOUI
