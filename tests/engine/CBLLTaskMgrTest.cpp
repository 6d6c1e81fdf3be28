/*
 * Tests the task manager against a fake main window, fake file dialogs and a fake output
 * placement. The tests cover key building, row progress, extension checks, file, folder and drop
 * imports posted as WM_IMPORT_FILES, output-folder choice, and queue control. Queue tests first
 * queue a CBlockerTask that holds the manager's worker, so the tasks queued after it stay waiting
 * and their states and keys can be inspected. A second fixture runs real long-text tasks on a
 * CTaskBench and reads the WM_TASK_DONE records the window receives. Every test stops the blocker
 * or releases it before the fixture ends.
 */
#include "engine/CBLLTaskMgr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/CAnchorParam.h"
#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "engine/FeatureNames.h"
#include "engine/IOutputPlacement.h"
#include "engine/OutputFolderName.h"
#include "engine/SelectComboItemByData.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/CTaskBench.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/engine/fakes/CFakeMainWindow.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CTempFolder.h"

namespace {

using namespace std::chrono_literals;
using PathList = CBLLTaskMgr::PathList;

// Converts UTF-8 test paths into the wide paths the manager takes.
std::wstring W(const std::string& text) { return Utf82Unicode(text); }

// The business object's output placement, as plain values.
class CFakePlacement : public IOutputPlacement {
public:
    int GetOutputType() const override { return outputType; }
    int GetDoneCreatDir() const override { return doneCreatDir; }
    std::wstring GetOutputFolder() const override { return folder; }
    // Choosing a folder also switches outputType to 1, which the output-folder test reads back.
    void SetChosenOutputFolder(const std::wstring& chosen) override {
        folder = chosen;
        outputType = 1;
    }

    int outputType = 0;
    int doneCreatDir = 0;
    // The default folder shows up in the page log as "UpdateOutputFolderCombos /desk" when a
    // choice is cancelled.
    std::wstring folder = L"/desk";
};

// Holds the manager's one worker until released (bounded), so that later tasks stay queued.
class CBlockerTask : public ITask {
public:
    // The wait is bounded at 20 s and returns true either way, so a blocker that is never released
    // delays the suite but cannot hang it.
    bool Run() override {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, 20s, [this] { return m_released; });
        return true;
    }
    // Stopping the task through the manager releases the wait, which frees the worker for the next
    // task.
    bool Stop() override {
        Release();
        return true;
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex. The wait predicate also covers a Release that happens before Run starts
    // waiting.
    bool m_released = false;
};

// A task manager with a fake main window, fake dialogs and a fake placement. The main window
// keeps what it was posted and frees every record it is sent.
class CBLLTaskMgrTest : public testing::Test {
protected:
    // A copy of one posted import: the path list and the feature pointer exactly as posted.
    struct Import {
        PathList paths;
        const wchar_t* feature;
    };

    void SetUp() override {
        // WM_IMPORT_FILES carries a PathList pointer in wParam, which is copied here and not
        // freed. lParam carries the feature name pointer, which is kept as a pointer so tests can
        // compare addresses.
        m_window.SetHandler([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_IMPORT_FILES)
                m_imports.push_back({*reinterpret_cast<PathList*>(wParam), reinterpret_cast<const wchar_t*>(lParam)});
            if (message == WM_TASK_STARTED || message == WM_TASK_DONE || message == WM_TRANSLATE_DONE) {
                // Task records are owned by whoever receives them, so the handler copies each one
                // and frees it.
                std::unique_ptr<CTaskResult> record(reinterpret_cast<CTaskResult*>(wParam));
                m_records.push_back({message, *record});
            }
            return 0;
        });
        m_manager = std::make_unique<CBLLTaskMgr>();
        m_manager->SetMainWnd(&m_window);
        m_manager->SetDialogs(&m_dialogs);
        m_manager->SetOutputPlacement(&m_placement);
    }

    // Resetting the manager here ends its worker before the fakes it points to, and the handler
    // that captures this, go away.
    void TearDown() override { m_manager.reset(); }

    std::string Make(const std::string& name) {
        EXPECT_TRUE(m_dir.WriteFile(name, "x")) << name;
        return m_dir.File(name);
    }
    std::string MakeFolder(const std::string& name) {
        // Creating a folder that already exists fails the test, so each name must be new within
        // the temp folder.
        EXPECT_EQ(0, ::mkdir(m_dir.File(name).c_str(), 0755)) << name;
        return m_dir.File(name);
    }
    void Link(const std::string& target, const std::string& name) {
        EXPECT_EQ(0, ::symlink(target.c_str(), m_dir.File(name).c_str())) << name;
    }
    // Sorting makes the comparison independent of the order in which the walk or the post lists
    // paths.
    static PathList Sorted(PathList paths) {
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Runs the loop until the posts arrived (bounded).
    bool WaitForImports(size_t count) {
        // The posts arrive through the message loop, so the loop must be pumped; the wait returns
        // false after 20 s.
        return RunLoopUntil([&] { return m_imports.size() >= count; }, 20s);
    }

    CTempFolder m_dir;
    CFakeMainWindow m_window;
    CFakeEngineDialogs m_dialogs;
    CFakePlacement m_placement;
    std::vector<Import> m_imports;
    std::vector<std::pair<UINT, CTaskResult>> m_records;
    std::unique_ptr<CBLLTaskMgr> m_manager;  // reset first
};

// Kinds 0 to 5 each have a prefix. Any other kind, such as 6 or -1, has an empty prefix, so its
// key is the bare id.
TEST_F(CBLLTaskMgrTest, KeysAreTheKindsPrefixAndTheId) {
    const struct {
        int kind;
        const wchar_t* prefix;
    } rows[] = {{0, L"text|"},      {1, L"long_text|"}, {2, L"voice|"}, {3, L"translate|"},
                {4, L"trylisten|"}, {5, L"initInfo|"},  {6, L""},       {-1, L""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(row.prefix, CBLLTaskMgr::GetKindPrefix(row.kind));
        EXPECT_EQ(std::wstring(row.prefix) + L"a.txt", CBLLTaskMgr::MakeTaskKey(L"a.txt", row.kind));
    }
}

// A change is reported only when the truncated whole percent changes. For example, 0.994 gives 99
// after 0.5 gave 50, so it counts as a change. Then 0.999 still gives 99, so it is stored but not
// reported; if the value were rounded it would give 100. A value above 1, such as 1.02, is not
// stored, and a row outside the list is rejected.
TEST_F(CBLLTaskMgrTest, RowProgressReportsOnlyAChangeOfTheWholePercent) {
    EXPECT_FALSE(m_manager->UpdateVoiceItemProgress(0, 0.5)) << "empty list";
    m_manager->AddVoiceJob(W(Make("a.mp3")));
    m_manager->AddVoiceJob(W(Make("b.mp3")));
    const struct {
        const char* name;
        int row;
        double fraction;
        bool changed;
        double stored;
    } rows[] = {
        {"first step", 0, 0.5, true, 0.5},
        {"99.4 percent", 0, 0.994, true, 0.994},
        {"99.9 percent is still 99", 0, 0.999, false, 0.999},
        {"102 percent is refused", 0, 1.02, false, 0.999},
        {"100 percent", 0, 1.0, true, 1.0},
        {"row past the end", 2, 0.3, false, 1.0},
        {"negative row", -1, 0.3, false, 1.0},
        {"second row", 1, 0.25, true, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.changed, m_manager->UpdateVoiceItemProgress(row.row, row.fraction));
        // Only row 0 is read, so the out-of-range and second-row steps must leave its stored value
        // at 1.0.
        EXPECT_DOUBLE_EQ(row.stored, m_manager->GetVoiceJobAt(0).progress);
    }
    // The long-text twin works on its own list.
    EXPECT_FALSE(m_manager->UpdateLongTextItemProgress(0, 0.5));
    m_manager->AddLongTextJob(W(Make("a.txt")));
    EXPECT_TRUE(m_manager->UpdateLongTextItemProgress(0, 0.5));
    // 0.505 truncates to 50, the same as 0.5, so no change is reported.
    EXPECT_FALSE(m_manager->UpdateLongTextItemProgress(0, 0.505));
}

// Only the last extension of the file name counts, in any letter case. A dot in a folder name does
// not count, ".txt" is accepted whatever the feature, and an empty path is refused.
TEST_F(CBLLTaskMgrTest, ExtensionsAreCheckedPerFeatureInAnyCase) {
    const struct {
        const wchar_t* path;
        const wchar_t* feature;
        bool accepted;
    } rows[] = {
        {L"/a/b.MP3", L"AUDIO", true},      {L"/a/b.amr", L"AUDIO", true},     {L"/a/b.mp4", L"AUDIO", false},
        {L"/a/b.Wmv", L"VIDEO", true},      {L"/a/b.mpeg", L"VIDEO", true},    {L"/a/b.wav", L"VIDEO", false},
        {L"/a/b.DOCX", L"LONG_TEXT", true}, {L"/a/b.txt", L"anything", true},  {L"/a/b", L"LONG_TEXT", false},
        {L"/a.txt/b", L"LONG_TEXT", false}, {L"/a/b.txt.mp3", L"AUDIO", true}, {L"", L"AUDIO", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.path) + " " + Unicode2Utf8(row.feature));
        EXPECT_EQ(row.accepted, m_manager->IsAcceptedExtension(row.path, row.feature));
    }
}

// Each feature opens a multi-select dialog of existing files with its own filter list, whose first
// entry joins every pattern. The chosen paths are then posted to the window.
TEST_F(CBLLTaskMgrTest, InputFilesAreChosenWithTheFeaturesFiltersAndPosted) {
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;
    const struct {
        const wchar_t* feature;
        const wchar_t* posted;
        Filters filters;
    } rows[] = {
        {kFeatureAudio,
         kFeatureAudio,
         {{L"All Support", L"*.amr;*.m4a;*.mp3;*.wav;"},
          {L"MP3", L"*.mp3"},
          {L"M4A", L"*.m4a"},
          {L"WAV", L"*.wav"},
          {L"AMR", L"*.amr"}}},
        {kFeatureVideo,
         kFeatureVideo,
         {{L"All Support", L"*.avi;*.mp4;*.mpeg;*.wmv;"},
          {L"MP4", L"*.mp4"},
          {L"AVI", L"*.avi"},
          {L"MPEG", L"*.mpeg"},
          {L"WMV", L"*.wmv"}}},
        {L"LONG_TEXT",
         kFeatureLongText,
         {{L"All Support", L"*.doc;*.docx;*.txt;"}, {L"TXT", L"*.txt"}, {L"WORD", L"*.doc;*.docx"}}},
    };
    const HWND owner = m_window.GetHwnd();
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.feature));
        const size_t before = m_imports.size();
        // Each queued answer is taken by the next dialog. With no answer queued, the dialog counts
        // as cancelled.
        m_dialogs.fileDialogAnswers.push_back({L"/in/one", L"/in/two"});
        EXPECT_EQ(1, m_manager->ChooseInputFiles(owner, row.feature));
        const auto& record = *m_dialogs.fileDialogs.back();
        EXPECT_EQ(0, record.pickFolders);
        EXPECT_TRUE(record.multiSelect);
        EXPECT_TRUE(record.mustExist);
        EXPECT_EQ(owner, record.owner);
        EXPECT_EQ(row.filters, record.filters);
        ASSERT_TRUE(WaitForImports(before + 1));
        EXPECT_EQ((PathList{L"/in/one", L"/in/two"}), m_imports.back().paths);
        // The literal L"LONG_TEXT" is posted as the address of kFeatureLongText, so the manager
        // maps a name onto its own constant.
        EXPECT_EQ(row.posted, m_imports.back().feature) << "the address of the constant name";
    }
    // Cancelled: nothing is posted.
    EXPECT_EQ(0, m_manager->ChooseInputFiles(owner, kFeatureAudio));
    // Three imports were posted by the rows above, so any fourth one here would be a post from the
    // cancelled dialog.
    EXPECT_FALSE(RunLoopUntil([&] { return m_imports.size() > 3; }, 50ms));
}

// The walk takes every regular file, hidden ones included, and takes a link to a file under the
// link's own path. Links to folders, whether looping back or pointing outside, are not entered,
// and a dangling link adds nothing.
TEST_F(CBLLTaskMgrTest, FolderWalkTakesEveryFileAndNeverFollowsALinkIntoAFolder) {
    MakeFolder("root");
    MakeFolder("root/sub");
    MakeFolder("root/sub/deeper");
    MakeFolder("elsewhere");
    const PathList expected = {
        W(Make("root/a.mp3")),
        W(Make("root/.hidden.txt")),
        W(Make("root/sub/b.wav")),
        W(Make("root/sub/deeper/c.doc")),
        W(m_dir.File("root/link-to-file")),
    };
    Make("elsewhere/outside.mp3");
    Link(m_dir.File("root"), "root/sub/loop");             // a loop back to the top
    Link(m_dir.File("elsewhere"), "root/link-to-folder");  // a folder outside
    Link(m_dir.File("root/a.mp3"), "root/link-to-file");
    Link(m_dir.File("nothing-there"), "root/dangling");

    PathList paths;
    // The trailing separator on the root must not change which paths are produced.
    CBLLTaskMgr::CollectFilesRecursive(W(m_dir.File("root/")), paths);
    EXPECT_EQ(Sorted(expected), Sorted(paths));

    // A single file is taken as it is; a missing path and an empty one add nothing.
    PathList single;
    CBLLTaskMgr::CollectFilesRecursive(W(m_dir.File("root/a.mp3")), single);
    CBLLTaskMgr::CollectFilesRecursive(W(m_dir.File("missing.mp3")), single);
    CBLLTaskMgr::CollectFilesRecursive(L"", single);
    EXPECT_EQ(PathList{W(m_dir.File("root/a.mp3"))}, single);
}

// A folder choice walks each chosen folder and posts the files below them. The link back to music
// is not followed, so each file is listed once.
TEST_F(CBLLTaskMgrTest, ChosenFoldersAndDropsPostEveryFileBelowThem) {
    MakeFolder("music");
    MakeFolder("music/old");
    const std::wstring top = W(Make("music/a.mp3"));
    const std::wstring below = W(Make("music/old/b.amr"));
    const std::wstring loose = W(Make("c.wav"));
    MakeFolder("empty");
    Link(m_dir.File("music"), "music/old/again");

    m_dialogs.fileDialogAnswers.push_back({W(m_dir.File("music")), W(m_dir.File("empty"))});
    EXPECT_EQ(1, m_manager->ChooseInputFolder(m_window.GetHwnd(), kFeatureAudio));
    EXPECT_EQ(1, m_dialogs.fileDialogs.back()->pickFolders);
    EXPECT_TRUE(m_dialogs.fileDialogs.back()->multiSelect);
    ASSERT_TRUE(WaitForImports(1));
    EXPECT_EQ(Sorted({top, below}), Sorted(m_imports[0].paths));
    EXPECT_EQ(kFeatureAudio, m_imports[0].feature);

    // Folders without files are still posted; a cancelled dialog posts nothing.
    m_dialogs.fileDialogAnswers.push_back({W(m_dir.File("empty"))});
    // A chosen folder with no files still posts, with an empty list, and returns 1.
    EXPECT_EQ(1, m_manager->ChooseInputFolder(m_window.GetHwnd(), kFeatureVideo));
    ASSERT_TRUE(WaitForImports(2));
    EXPECT_TRUE(m_imports[1].paths.empty());
    EXPECT_EQ(0, m_manager->ChooseInputFolder(m_window.GetHwnd(), kFeatureVideo));

    // A drop: folders walked, files taken whatever their extension, up to the first empty path.
    const PathList drop{W(m_dir.File("music")), loose, L"", W(m_dir.File("never.mp3"))};
    // The drop stops at the first empty path, so never.mp3 is never looked at. Files are taken
    // whatever their extension, here a .wav file for LONG_TEXT.
    EXPECT_EQ(1, m_manager->AddDroppedFiles(drop, L"LONG_TEXT"));
    ASSERT_TRUE(WaitForImports(3));
    EXPECT_EQ(Sorted({top, below, loose}), Sorted(m_imports[2].paths));
    EXPECT_EQ(kFeatureLongText, m_imports[2].feature);

    const PathList nothing{W(m_dir.File("empty")), W(m_dir.File("missing.mp3"))};
    // Unlike a folder choice, a drop that yields no files returns 0 and posts nothing.
    EXPECT_EQ(0, m_manager->AddDroppedFiles(nothing, kFeatureAudio));
    EXPECT_FALSE(RunLoopUntil([&] { return m_imports.size() > 3; }, 50ms));
}

// The window is destroyed before the manager posts to it. The call still returns 1, and the list
// must then be freed by the manager.
TEST_F(CBLLTaskMgrTest, ImportListToAWindowThatIsGoneIsFreedOnce) {
    CBLLTaskMgr manager;
    CFakeMainWindow gone;
    DestroyWindow(gone.GetHwnd());
    manager.SetMainWnd(&gone);
    manager.SetDialogs(&m_dialogs);
    m_dialogs.fileDialogAnswers.push_back({L"/in/a.mp3"});
    EXPECT_EQ(1, manager.ChooseInputFiles(nullptr, kFeatureAudio));  // the list is freed by the failed post
}

// Background music takes exactly one file: picking two changes nothing and returns 0.
TEST_F(CBLLTaskMgrTest, OnlyOneMusicFileIsTaken) {
    auto& page = m_window.pageLogic;
    m_dialogs.fileDialogAnswers.push_back({L"/m/a.mp3", L"/m/b.mp3"});
    EXPECT_EQ(0, m_manager->ChooseBgmFile(m_window.GetHwnd()));
    EXPECT_EQ(0, page.Count(L"SetBgmPath"));
    EXPECT_EQ(L"All Support", m_dialogs.fileDialogs.back()->filters.at(0).first);

    m_dialogs.fileDialogAnswers.push_back({L"/m/a.mp3"});
    EXPECT_EQ(1, m_manager->ChooseBgmFile(m_window.GetHwnd()));
    EXPECT_EQ(L"/m/a.mp3", page.currentBgmPath);

    // With no answer queued the dialog is cancelled. The call still returns 1, and SetBgmPath is
    // not called again.
    EXPECT_EQ(1, m_manager->ChooseBgmFile(m_window.GetHwnd()));  // cancelled: the path stays
    EXPECT_EQ(1, page.Count(L"SetBgmPath"));
}

// Each list has an entry for every data value. Selection 3 (custom) stands for the choice in
// progress, and shownOutputFolderData records what each list showed before.
TEST_F(CBLLTaskMgrTest, OutputFolderChoiceSelectsTheCustomEntryOrPutsTheListsBack) {
    const OutputFolderList lists[] = {OutputFolderList::TextPage, OutputFolderList::LongTextPage,
                                      OutputFolderList::MediaPage};
    for (OutputFolderList which : lists) {
        auto& box = m_window.outputFolderLists[which];
        box.entries = {{L"软件路径", 1}, {L"/chosen/", 0}, {L"与源文件目录相同", 2}, {L"自定义目录", 3}};
        box.selection = 3;
        m_window.shownOutputFolderData[which] = which == OutputFolderList::MediaPage ? 2 : 1;
    }

    // Cancelled: every list shows the entry it showed before.
    EXPECT_EQ(1, m_manager->ChooseOutputFolder(m_window.GetHwnd()));
    EXPECT_EQ(1, m_dialogs.fileDialogs.back()->pickFolders);
    EXPECT_FALSE(m_dialogs.fileDialogs.back()->multiSelect);
    EXPECT_TRUE(m_dialogs.fileDialogs.back()->mustExist);
    for (OutputFolderList which : lists)
        EXPECT_EQ(which == OutputFolderList::MediaPage ? 2 : 0, m_window.outputFolderLists[which].selection);
    EXPECT_EQ(0, m_placement.outputType);
    EXPECT_EQ((std::vector<std::wstring>{L"UpdateOutputFolderCombos /desk"}), m_window.pageLogic.log);

    // Chosen: the folder without its trailing separator, outputType 1, the custom entry.
    m_dialogs.fileDialogAnswers.push_back({L"/home/u/out/"});
    // The chosen folder is stored without its trailing separator. Every list then selects the
    // entry with data 0 (index 1), without setting its text.
    EXPECT_EQ(1, m_manager->ChooseOutputFolder(m_window.GetHwnd()));
    EXPECT_EQ(L"/home/u/out", m_placement.folder);
    EXPECT_EQ(1, m_placement.outputType);
    for (OutputFolderList which : lists) {
        EXPECT_EQ(1, m_window.outputFolderLists[which].selection);
        EXPECT_EQ(0, m_window.shownOutputFolderData[which]);
        EXPECT_EQ(0, m_window.outputFolderLists[which].textSets);
    }
    EXPECT_EQ(L"UpdateOutputFolderCombos /home/u/out", m_window.pageLogic.log.back());
}

// A null box or data that no entry has returns 0, and the second case leaves no selection (-1).
// Otherwise the first entry with the data is selected: data 7 picks index 1, not 2. The last
// argument decides whether the box's text is also set.
TEST_F(CBLLTaskMgrTest, SelectComboItemByDataSelectsTheFirstMatch) {
    CFakeComboBox box;
    box.entries = {{L"a", 5}, {L"b", 7}, {L"c", 7}};
    box.text = L"typed";
    EXPECT_EQ(0, SelectComboItemByData(nullptr, 7, true));
    EXPECT_EQ(0, SelectComboItemByData(&box, 9, true));
    EXPECT_EQ(-1, box.selection);
    EXPECT_EQ(1, SelectComboItemByData(&box, 7, false));
    EXPECT_EQ(1, box.selection);
    EXPECT_EQ(0, box.textSets);
    EXPECT_EQ(1, SelectComboItemByData(&box, 5, true));
    EXPECT_EQ(0, box.selection);
    EXPECT_EQ(1, box.textSets);
}

TEST_F(CBLLTaskMgrTest, KindQueriesAndStopsActOnTheirPrefixOnly) {
    auto blocker = std::make_shared<CBlockerTask>();
    // AddTask builds the key from the kind's prefix and the id, so kind 3 gives
    // "translate|blocker". Add takes a complete key.
    m_manager->AddTask(L"blocker", 3, blocker);
    m_manager->Add(L"long_text|/a.txt", std::make_shared<CBlockerTask>(), true);
    m_manager->Add(L"long_text|/b.txt", std::make_shared<CBlockerTask>(), true);
    EXPECT_FALSE(m_manager->IsKindActive(0, true)) << "no text task is queued";
    EXPECT_TRUE(m_manager->IsKindActive(1, true));
    EXPECT_TRUE(m_manager->IsKindActive(1, false));
    EXPECT_TRUE(m_manager->HasTask(L"/a.txt", 1));
    EXPECT_FALSE(m_manager->HasTask(L"/a.txt", 2));

    // Only keys with the long_text| prefix are stopped; the blocker of kind 3 stays queued.
    m_manager->StopTasksOfKind(1);
    EXPECT_FALSE(m_manager->IsKindActive(1, true));
    EXPECT_TRUE(m_manager->HasTask(L"blocker", 3));
    m_manager->StopTask(L"blocker", 3);
    // Stop releases the blocker, so the worker finishes it and the queue empties.
    EXPECT_TRUE(RunLoopUntil([&] { return m_manager->QueueSize() == 0; }, 20s));
}

// The rows run in order, and each row's expected states build on the rows before it.
TEST_F(CBLLTaskMgrTest, PauseAndResumeOfAKindHoldAndFreeItsWaitingTasks) {
    auto blocker = std::make_shared<CBlockerTask>();
    m_manager->AddTask(L"blocker", 3, blocker);
    m_manager->Add(L"voice|/a.mp3", std::make_shared<CBlockerTask>(), true);
    m_manager->Add(L"voice|/b.mp3", std::make_shared<CBlockerTask>(), true);
    m_manager->Add(L"long_text|/c.txt", std::make_shared<CBlockerTask>(), true);
    const struct {
        const char* name;
        std::function<void(CBLLTaskMgr&)> act;
        int a, b, c;  // states afterwards
    } rows[] = {
        {"pause a kind", [](CBLLTaskMgr& m) { m.PauseTasksOfKind(2); }, 0, 0, ITask::kWaiting},
        {"resume one", [](CBLLTaskMgr& m) { m.ResumeTask(L"/b.mp3", 2); }, 0, ITask::kWaiting, ITask::kWaiting},
        {"pause one", [](CBLLTaskMgr& m) { m.PauseTask(L"/c.txt", 1); }, 0, ITask::kWaiting, 0},
        {"resume a kind", [](CBLLTaskMgr& m) { m.ResumeTasksOfKind(2); }, ITask::kWaiting, ITask::kWaiting, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act(*m_manager);
        EXPECT_EQ(row.a, m_manager->GetTaskState(L"voice|/a.mp3"));
        EXPECT_EQ(row.b, m_manager->GetTaskState(L"voice|/b.mp3"));
        EXPECT_EQ(row.c, m_manager->GetTaskState(L"long_text|/c.txt"));
    }
    // Everything is stopped before the blocker is released, so the waiting tasks never run and the
    // worker is not held for the full 20 s.
    m_manager->StopAll(false);
    blocker->Release();
}

TEST_F(CBLLTaskMgrTest, TextRunsAreQueuedUnderTheirSegmentsIndex) {
    auto blocker = std::make_shared<CBlockerTask>();
    m_manager->AddTask(L"blocker", 3, blocker);
    CAnchorParam segment;
    m_manager->SetSegments({segment, segment, segment});
    // Segment 1 is started alone and then again by the whole-list run, but it is queued only once.
    m_manager->StartTextToVoiceTaskAt(1, m_window.GetHwnd());
    m_manager->StartAllTextToVoiceTasks(m_window.GetHwnd());
    CConvertSettings text;
    text.m_mode = CConvertSettings::kModeText;
    m_manager->StartTextToVoiceTaskWithoutProgress(text, m_window.GetHwnd());
    // Segment 1 is queued once; the run without progress has an id of its own.
    EXPECT_EQ((std::vector<std::wstring>{L"text|0", L"text|1", L"text|2", L"text|文字转语音", L"translate|blocker"}),
              m_manager->GetTaskIds());
    m_manager->StopAll(false);
    blocker->Release();
}

// Jobs are found by input path or by row. A path that is in the other list is not found, and a row
// out of range gives an empty job.
TEST_F(CBLLTaskMgrTest, JobListsAreReachedByKeyAndRow) {
    const std::wstring a = W(Make("a.mp3"));
    const std::wstring b = W(Make("b.txt"));
    m_manager->AddVoiceJob(a);
    m_manager->AddLongTextJob(b);
    EXPECT_EQ(1, m_manager->GetVoiceJobCount());
    EXPECT_EQ(0, m_manager->IndexOfVoiceJob(a));
    EXPECT_EQ(-1, m_manager->IndexOfVoiceJob(b));
    EXPECT_EQ(L"", m_manager->GetVoiceJobAt(5).path) << "an empty job out of range";

    CMediaTextJob media = m_manager->GetVoiceJob(a);
    media.extraText = L"recognised";
    EXPECT_TRUE(m_manager->SetVoiceJob(a, media));
    // Setting a job fails for a path the voice list does not hold.
    EXPECT_FALSE(m_manager->SetVoiceJob(b, media));
    EXPECT_EQ(L"recognised", m_manager->GetVoiceJobAt(0).extraText);
    m_manager->UpdateVoiceItemProgress(0, 0.4);
    m_manager->ResetVoiceJobProgress(a);
    EXPECT_EQ(0.0, m_manager->GetVoiceJobAt(0).progress);

    CLongTextJob text = m_manager->GetLongTextJob(b);
    text.outputFile = L"/out/b.mp3";
    EXPECT_TRUE(m_manager->SetLongTextJob(b, text));
    EXPECT_EQ(L"/out/b.mp3", m_manager->GetLongTextJobAt(0).outputFile);
    m_manager->UpdateLongTextItemProgress(0, 0.4);
    m_manager->ResetLongTextJobProgress(b);
    EXPECT_EQ(0.0, m_manager->GetLongTextJobAt(0).progress);

    m_manager->RemoveVoiceJob(a);
    m_manager->RemoveLongTextJob(b);
    EXPECT_EQ(0, m_manager->GetVoiceJobCount());
    EXPECT_EQ(0, m_manager->GetLongTextJobCount());
    m_manager->AddVoiceJob(a);
    m_manager->AddLongTextJob(b);
    m_manager->RemoveVoiceJobAt(0);
    m_manager->ClearLongTextJobs();
    EXPECT_EQ(0, m_manager->GetVoiceJobCount() + m_manager->GetLongTextJobCount());
}

TEST_F(CBLLTaskMgrTest, TwoTrialsOfThePagesShareOneKey) {
    auto blocker = std::make_shared<CBlockerTask>();
    // Kind 0 gives "text|blocker". Both trials then wait behind it under the single key
    // "trylisten|试听", so the second start is not queued.
    m_manager->AddTask(L"blocker", 0, blocker);
    CConvertSettings settings;
    settings.m_mode = CConvertSettings::kModeTrial;
    m_manager->StartTryListenTask(settings, 1, 7, m_window.GetHwnd());
    m_manager->StartTryListenTask(settings, 0, 65539, m_window.GetHwnd());
    EXPECT_EQ((std::vector<std::wstring>{L"text|blocker", L"trylisten|试听"}), m_manager->GetTaskIds());
    blocker->Release();
    ASSERT_TRUE(m_window.WaitFor(WM_TRYLISTEN_STATE, 1));
    ASSERT_TRUE(RunLoopUntil([&] { return m_manager->QueueSize() == 0; }, 20s));
    const auto received = m_window.Received();
    const auto states =
        std::count_if(received.begin(), received.end(), [](const auto& m) { return m.message == WM_TRYLISTEN_STATE; });
    EXPECT_EQ(1, states);
    // Only one state message arrives, and its lParam is 7, from the first start, not 65539.
    EXPECT_EQ(7, m_window.Received().back().lParam) << "the first trial ran: a role row's";
}

TEST_F(CBLLTaskMgrTest, TaskContextAndScriptAreForwarded) {
    CConvertSettings settings;
    settings.m_mode = CConvertSettings::kModeLongText;
    settings.m_outputFolder = L"/out";
    m_manager->SetTaskContext(settings);
    EXPECT_EQ(L"/out", m_manager->GetTaskContext().m_outputFolder);
    EXPECT_EQ(CConvertSettings::kModeLongText, m_manager->GetTaskContext().m_mode);

    CAnchorParam first, second;
    first.text = L"一";
    second.text = L"二";
    m_manager->SetSegments({first, second});
    EXPECT_EQ(2, m_manager->GetSegmentCount());
    CAnchorParam copy;
    copy.text = L"wrong";
    // GetSegment overwrites the whole copy, text included, and sets segmentIndex to the segment's
    // current position.
    m_manager->GetSegment(1, copy);
    EXPECT_EQ(L"二", copy.text);
    EXPECT_EQ(1, copy.segmentIndex);
    // After segment 0 is removed, the former segment 1 moves to position 0.
    EXPECT_EQ(1, m_manager->RemoveSegment(0));
    m_manager->GetSegment(0, copy);
    EXPECT_EQ(L"二", copy.text);
    EXPECT_EQ(1, m_manager->PrepareScript());
    m_manager->ClearSegments();
    EXPECT_EQ(0, m_manager->GetSegmentCount());
}

// The manager's tasks against the stand-ins: whole-list runs stop at a row without input path,
// and every task keeps the output placement it was queued with.
class CBLLTaskMgrRunTest : public testing::Test {
protected:
    // The bench must start before the manager takes its context and error log. Started records are
    // freed without being kept; only done records are copied.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_bench.Start(&error)) << error;
        m_window.SetHandler([this](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_TASK_STARTED || message == WM_TASK_DONE) {
                std::unique_ptr<CTaskResult> record(reinterpret_cast<CTaskResult*>(wParam));
                if (message == WM_TASK_DONE)
                    m_done.push_back(*record);
            }
            return 0;
        });
        m_manager = std::make_unique<CBLLTaskMgr>();
        m_manager->SetMainWnd(&m_window);
        m_manager->SetEngineContext(&m_bench.m_context);
        m_manager->SetErrorLog(m_bench.m_errorLog.get());
        m_manager->SetOutputPlacement(&m_placement);
        // A custom output folder (type 1) is what the run tests expect their output under.
        m_placement.outputType = 1;
    }
    void TearDown() override { m_manager.reset(); }

    CTaskBench m_bench;
    CFakeMainWindow m_window;
    CFakePlacement m_placement;
    std::vector<CTaskResult> m_done;
    std::unique_ptr<CBLLTaskMgr> m_manager;  // reset first
};

TEST_F(CBLLTaskMgrRunTest, ListRunStopsAtTheFirstRowWithoutInputPath) {
    const std::wstring a = m_bench.WriteInput("a.txt", Unicode2Utf8(L"今天的天气很好。"));
    const std::wstring b = m_bench.WriteInput("b.txt", Unicode2Utf8(L"我们一起去公园。"));
    const std::wstring d = m_bench.WriteInput("d.txt", Unicode2Utf8(L"晚上看一场电影。"));
    m_manager->AddLongTextJob(a);
    m_manager->AddLongTextJob(b);
    // Added directly to the list, bypassing AddLongTextJob, so the row has an empty input path.
    m_manager->GetLongTextJobs().Add(CLongTextJob());  // a row whose input path is empty
    m_manager->AddLongTextJob(d);
    CConvertSettings settings = m_bench.Settings(CConvertSettings::kModeLongText);
    m_manager->SetTaskContext(settings);

    // The whole-list run queues a and b, then stops at the empty row, so d is never queued and
    // exactly two done records arrive.
    EXPECT_EQ(1, m_manager->StartAllLongTextTasks(m_window.GetHwnd()));
    ASSERT_TRUE(m_window.WaitFor(WM_TASK_DONE, 2, 60s));
    ASSERT_TRUE(RunLoopUntil([&] { return m_manager->QueueSize() == 0; }, 60s));
    ASSERT_EQ(2u, m_done.size());
    EXPECT_EQ(a, m_done[0].key);
    EXPECT_EQ(b, m_done[1].key);
    EXPECT_EQ(1, m_done[0].success);
    EXPECT_GT(GetFileSizeByName(m_bench.WPath("out/a.mp3")), 0);
}

TEST_F(CBLLTaskMgrRunTest, TasksKeepTheOutputPlacementTheyWereQueuedWith) {
    const std::wstring input = m_bench.WriteInput("a.txt", Unicode2Utf8(L"今天的天气很好。"));
    m_manager->AddLongTextJob(input);
    auto blocker = std::make_shared<CBlockerTask>();
    m_manager->AddTask(L"blocker", 0, blocker);
    // With doneCreatDir 1, the output goes into a product-named subfolder of the output folder.
    m_placement.doneCreatDir = 1;
    m_manager->StartLongTextTask(m_manager->GetLongTextJobAt(0), m_bench.Settings(CConvertSettings::kModeLongText),
                                 m_window.GetHwnd());
    // Changed on the UI thread while the task waits: it still uses what it was queued with.
    m_placement.outputType = 0;
    m_placement.doneCreatDir = 0;
    blocker->Release();
    ASSERT_TRUE(m_window.WaitFor(WM_TASK_DONE, 1, 60s));
    ASSERT_EQ(1u, m_done.size());
    EXPECT_EQ(1, m_done[0].success);
    const std::wstring expected = m_bench.WPath("out/") + kProductOutputFolderName + L"/a.mp3";
    EXPECT_EQ(expected, m_manager->GetLongTextJob(input).outputFile);
    EXPECT_GT(GetFileSizeByName(expected), 0);
}

}  // namespace
