/*
 * Tests the job types and their locked lists. A job built from an input path derives a display
 * name and extension, and reserves empty work files with free names in the pcm and temp folders of
 * the data folder. A list keys jobs by path, plus any extra keys. Add replaces a row with the same
 * key. Removing a row renumbers the later ones and deletes its work files, and Clear does the same
 * for every job. Missing rows and keys answer with defaults. The fixture points XDG_DATA_HOME at a
 * private folder so every reservation lands there.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CLockedTaskList.h"
#include "foundation/StrConvert.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

bool Exists(const std::wstring& path) {
    // stat succeeds for any existing path, file or directory alike.
    struct stat info {};
    return stat(WStrToUtf8(path).c_str(), &info) == 0;
}

// The count includes "." and ".." and the descriptor opendir itself holds, so only a comparison of
// two counts means anything.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// Points the data folder at a private folder with its "pcm" and "temp" work folders.
class JobListTest : public ::testing::Test {
protected:
    // mkdir fails on an existing folder, so each folder here is fresh. The pcm and temp folders
    // must exist before a job can reserve work files in them.
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        m_dataHome.Set(m_folder.Path());
        const std::string root = m_folder.File("TarvoTextVoiceConverter");
        for (const std::string& dir :
             {root, root + "/pcm", root + "/temp", m_folder.File("in"), m_folder.File("other")})
            ASSERT_EQ(0, mkdir(dir.c_str(), 0700)) << dir;
        // The trailing slash lets expectations append "pcm/..." and "temp/..." directly.
        m_root = Utf8ToWStr(root) + L"/";
    }
    // Writes a small input file and returns its full wide path, which jobs use as their key.
    std::wstring Input(const std::string& name) {
        EXPECT_TRUE(m_folder.WriteFile(name, "text"));
        return Utf8ToWStr(m_folder.File(name));
    }

    CTempFolder m_folder;
    // Starts with the variable unset; SetUp points it at m_folder.
    CScopedEnv m_dataHome{"XDG_DATA_HOME", std::nullopt};
    std::wstring m_root;
};

// A media job lowers the extension ("MP4" becomes "mp4"), while a long-text job keeps "TXT". Both
// build work file names from the stem of the input name. The work files exist on disk right after
// construction.
TEST_F(JobListTest, JobsTakeNamesFromTheInputAndReserveWorkFiles) {
    const int descriptors = OpenDescriptors();
    CMediaTextJob media(Input("in/Clip.MP4"));
    EXPECT_EQ(L"Clip.MP4", media.name);
    EXPECT_EQ(L"mp4", media.ext);
    EXPECT_EQ(m_root + L"pcm/Clip.pcm", media.pcmFile);
    EXPECT_EQ(m_root + L"temp/Clip.txt", media.textFile);
    EXPECT_EQ(STATUS_WAITING, media.status);
    EXPECT_EQ(ACTION_START, media.actionState);
    EXPECT_TRUE(Exists(media.pcmFile));

    CLongTextJob text(Input("in/Book.TXT"));
    EXPECT_EQ(L"Book.TXT", text.name);
    EXPECT_EQ(L"TXT", text.ext);
    EXPECT_EQ(m_root + L"pcm/Book_src.pcm", text.srcPcmFile);
    EXPECT_EQ(m_root + L"pcm/Book_mix.pcm", text.mixPcmFile);
    EXPECT_EQ(m_root + L"temp/Book.txt", text.textFile);
    EXPECT_TRUE(text.outputFile.empty());

    // The same title again gets the next free names on disk.
    CLongTextJob again(Input("other/Book.TXT"));
    // Book_src.pcm is already on disk from the first job, so the next free name adds "(0)".
    EXPECT_EQ(m_root + L"pcm/Book_src(0).pcm", again.srcPcmFile);
    // The input files are not held open.
    EXPECT_EQ(descriptors, OpenDescriptors());
}

// With neither XDG_DATA_HOME nor HOME set, the data folder is unknown. The job then gets empty
// work paths rather than paths relative to the current folder.
TEST_F(JobListTest, WorkFilesStayEmptyWithoutDataFolder) {
    m_dataHome.Set(std::nullopt);
    std::optional<CMediaTextJob> made;
    {
        // HOME is unset only while the job is constructed; the job is kept in the optional so it
        // outlives this scope.
        CScopedEnv home("HOME", std::nullopt);
        made.emplace(L"/in/a.mp3");
    }
    CMediaTextJob& job = *made;
    EXPECT_TRUE(job.pcmFile.empty());
    EXPECT_TRUE(job.textFile.empty());
    job.DeleteWorkFiles();  // nothing relative is touched
}

// Adding a job whose key is already listed overwrites that row in place. The count stays 2, the
// index stays 0 and the new output file is taken. The work file name and the file on disk survive
// the replacement.
TEST_F(JobListTest, AddReplacesInPlaceAndKeepsFiles) {
    CLongTextJobList list;
    const std::wstring a = Input("in/a.txt"), b = Input("in/b.txt");
    list.Add(CLongTextJob(a));
    list.Add(CLongTextJob(b));
    const CLongTextJob first = list.Get(a);
    CLongTextJob changed = first;
    changed.outputFile = L"/out/a.mp3";
    list.Add(changed);
    EXPECT_EQ(2, list.Count());
    EXPECT_EQ(0, list.IndexOf(a));
    EXPECT_EQ(L"/out/a.mp3", list.GetAt(0).outputFile);
    EXPECT_EQ(first.srcPcmFile, list.GetAt(0).srcPcmFile);
    EXPECT_TRUE(Exists(first.srcPcmFile));
}

// AddKeyAt gives row 0 a second key. RemoveAt drops both keys, shifts the later rows down by one
// and deletes that job's work files, but not its input. All three remove calls return 1, so it is
// Count, not the return value, that shows whether a row went.
TEST_F(JobListTest, RemovalRenumbersKeysAndDeletesWorkFiles) {
    CMediaTextJobList list;
    const std::wstring keys[] = {Input("in/a.mp3"), Input("in/b.mp3"), Input("in/c.mp3")};
    for (const std::wstring& key : keys)
        list.Add(CMediaTextJob(key));
    list.AddKeyAt(0, L"alias");
    // The copy keeps the removed job's work paths for the checks after the row is gone.
    const CMediaTextJob removed = list.GetAt(0);

    EXPECT_EQ(1, list.RemoveAt(0));
    EXPECT_EQ(2, list.Count());
    EXPECT_EQ(-1, list.IndexOf(keys[0]));
    EXPECT_EQ(-1, list.IndexOf(L"alias"));
    EXPECT_EQ(0, list.IndexOf(keys[1]));
    EXPECT_EQ(1, list.IndexOf(keys[2]));
    EXPECT_EQ(keys[2], list.Get(keys[2]).path);
    EXPECT_FALSE(Exists(removed.pcmFile));
    EXPECT_FALSE(Exists(removed.textFile));
    EXPECT_TRUE(Exists(list.GetAt(0).pcmFile));
    EXPECT_TRUE(Exists(keys[0]));  // the input is never deleted

    EXPECT_EQ(1, list.Remove(L"missing"));
    EXPECT_EQ(1, list.RemoveAt(5));
    EXPECT_EQ(2, list.Count());
}

// Clear on an empty list is allowed. With two jobs, every path that WorkFiles reports for each of
// them must be gone from disk afterwards.
TEST_F(JobListTest, ClearDeletesEveryJobsWorkFiles) {
    CLongTextJobList list;
    list.Clear();
    EXPECT_EQ(0, list.Count());
    list.Add(CLongTextJob(Input("in/a.txt")));
    list.Add(CLongTextJob(Input("in/b.txt")));
    std::vector<std::wstring> files;
    for (int i = 0; i < 2; ++i) {
        // WorkFiles returns pointers into this local copy, so the paths are copied out before the
        // copy ends with the loop body.
        CLongTextJob job = list.GetAt(i);
        for (std::wstring* file : job.WorkFiles())
            files.push_back(*file);
    }
    list.Clear();
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(-1, list.IndexOf(files[0]));
    for (const std::wstring& file : files)
        EXPECT_FALSE(Exists(file)) << WStrToUtf8(file);
}

// Out-of-range indexes (count and -1) and unknown keys get default answers. Getters return an
// empty path and STATUS_WAITING, the action setters return -2, SetProgress returns 0.0, and Set
// and SetAt return false. SetStatusAt and AddKey on a missing row change nothing, as the checks on
// row 0 and on the key "y" confirm.
TEST_F(JobListTest, MissingRowsAndKeysChangeNothing) {
    CMediaTextJobList list;
    list.Add(CMediaTextJob(Input("in/a.wav")));
    const int count = list.Count();
    EXPECT_TRUE(list.GetAt(count).path.empty());
    EXPECT_TRUE(list.GetAt(-1).path.empty());
    EXPECT_TRUE(list.Get(L"x").pcmFile.empty());
    EXPECT_EQ(STATUS_WAITING, list.GetItemAt(count).status);
    EXPECT_EQ(-2, list.SetActionStateAt(count, ACTION_RERUN));
    EXPECT_EQ(-2, list.SetActionState(L"x", ACTION_RERUN));
    EXPECT_EQ(0.0, list.SetProgress(L"x", 0.5));
    EXPECT_FALSE(list.Set(L"x", CMediaTextJob()));
    EXPECT_FALSE(list.SetAt(count, CMediaTextJob()));
    list.SetStatusAt(count, STATUS_DONE);
    list.AddKey(L"x", L"y");
    EXPECT_EQ(-1, list.IndexOf(L"y"));
    EXPECT_EQ(ACTION_START, list.GetItemAt(0).actionState);
    EXPECT_EQ(STATUS_WAITING, list.GetItemAt(0).status);
}

// The setters return the previous value. SetProgressAt returns 0.0 because ResetProgress undid the
// 0.7, and SetProgress then returns 0.25. SetActionStateAt returns the ACTION_CANCEL that was set
// on all rows. Row 0 keeps the values set for all rows.
TEST_F(JobListTest, RowCodesFollowARun) {
    CLongTextJobList list;
    const std::wstring a = Input("in/a.txt"), b = Input("in/b.txt");
    list.Add(CLongTextJob(a));
    list.Add(CLongTextJob(b));
    list.SetAllActionState(ACTION_CANCEL);
    list.SetAllStatus(STATUS_RUNNING);
    list.SetAllProgress(0.7);
    list.ResetProgress();
    EXPECT_EQ(0.0, list.SetProgressAt(1, 0.25));
    EXPECT_EQ(0.25, list.SetProgress(b, 1.0));
    EXPECT_EQ(ACTION_CANCEL, list.SetActionStateAt(1, ACTION_RERUN));
    list.SetStatus(b, STATUS_DONE);
    const CLongTextItem row = list.GetItem(b);
    EXPECT_EQ(1.0, row.progress);
    EXPECT_EQ(STATUS_DONE, row.status);
    EXPECT_EQ(ACTION_RERUN, row.actionState);
    EXPECT_EQ(STATUS_RUNNING, list.GetItemAt(0).status);
    EXPECT_EQ(ACTION_CANCEL, list.GetItemAt(0).actionState);
}

// First on an empty list returns a default job with an empty path. The media list skips jobs whose
// started is set, so b.mp3 comes back although a.mp3 was added first.
TEST_F(JobListTest, FirstSkipsStartedMediaJobs) {
    CMediaTextJobList media;
    EXPECT_TRUE(media.First().path.empty());
    CMediaTextJob started(Input("in/a.mp3"));
    started.started = 1;
    media.Add(started);
    media.Add(CMediaTextJob(Input("in/b.mp3")));
    EXPECT_EQ(Utf8ToWStr(m_folder.File("in/b.mp3")), media.First().path);

    CLongTextJobList text;
    text.Add(CLongTextJob(Input("in/c.txt")));
    EXPECT_EQ(Utf8ToWStr(m_folder.File("in/c.txt")), text.First().path);
}

// The name search must check listed jobs as well as the disk. After the first job's files are
// deleted, a new job of the same title picks the same names. Add must then move it to free names
// ("(0)") and reserve them, so that removing the first job, which deletes its work files, leaves
// the second job's files alone.
TEST_F(JobListTest, WorkNamesStayUniqueAmongListedJobs) {
    CLongTextJobList list;
    const std::wstring first = Input("in/Book.txt"), second = Input("other/Book.txt");
    list.Add(CLongTextJob(first));
    // The run's files come and go: with them gone from disk a job of the same
    // title would get the same names.
    CLongTextJob listed = list.Get(first);
    // listed is a copy: its files leave the disk while the list still names them.
    listed.DeleteWorkFiles();
    CLongTextJob clash(second);
    ASSERT_EQ(listed.srcPcmFile, clash.srcPcmFile);

    list.Add(clash);
    CLongTextJob added = list.Get(second);
    const std::vector<std::wstring*> mine = added.WorkFiles();
    for (std::wstring* file : mine) {
        for (std::wstring* other : listed.WorkFiles())
            EXPECT_NE(*other, *file);
        EXPECT_TRUE(Exists(*file)) << WStrToUtf8(*file);
    }
    EXPECT_EQ(m_root + L"pcm/Book_src(0).pcm", added.srcPcmFile);

    // Removing the first job leaves the second job's files alone.
    list.Remove(first);
    for (std::wstring* file : mine)
        EXPECT_TRUE(Exists(*file)) << WStrToUtf8(*file);
}

// A name reserved on disk while looking for a free one, but already used by
// another listed job, is removed again: only the name handed out stays.
TEST_F(JobListTest, FreeNameSearchLeavesNoStrayReservation) {
    // Book_src.pcm is taken by a listed job and Book_src(0).pcm by a file on disk, so the search
    // must end at Book_src(1).pcm. Book_src(0)(0).pcm is named by holder, so it must not be left
    // on disk.
    CLongTextJobList list;
    const std::wstring first = Input("in/Book.txt");
    list.Add(CLongTextJob(first));
    // Another listed job names "Book_src(0)(0).pcm" without it being on disk,
    // while a stranger's file holds "Book_src(0).pcm".
    CLongTextJob holder(Input("other/Holder.txt"));
    // holder's own reserved files are removed, so only the name assigned below matters.
    holder.DeleteWorkFiles();
    holder.srcPcmFile = m_root + L"pcm/Book_src(0)(0).pcm";
    list.Add(holder);
    ASSERT_TRUE(m_folder.WriteFile("TarvoTextVoiceConverter/pcm/Book_src(0).pcm", "someone else's"));

    CLongTextJob clash(Input("other/Book.txt"));
    // clash drops its own reservation and takes the first job's name, which forces Add to search
    // for a free one.
    clash.DeleteWorkFiles();
    ASSERT_EQ(list.Get(first).srcPcmFile, m_root + L"pcm/Book_src.pcm");
    clash.srcPcmFile = m_root + L"pcm/Book_src.pcm";
    list.Add(clash);
    EXPECT_EQ(list.Get(clash.path).srcPcmFile, m_root + L"pcm/Book_src(1).pcm");
    EXPECT_FALSE(Exists(m_root + L"pcm/Book_src(0)(0).pcm")) << "the stray reservation is gone";
}

// A source without an extension shows its name without a trailing dot.
TEST_F(JobListTest, SourceWithoutExtensionHasNoDot) {
    CLongTextJob text(Input("in/README"));
    EXPECT_EQ(L"README", text.name);
    EXPECT_EQ(L"", text.ext);
    CMediaTextJob media(Input("in/recording"));
    EXPECT_EQ(L"recording", media.name);
}

// Four threads each add ten jobs (indexes t, t+4, t+8, ...) while setting all progress and reading
// row 0. All 40 rows must survive, each set to STATUS_DONE by its own thread right after its Add,
// with 40 distinct pcm names.
TEST_F(JobListTest, ConcurrentUseKeepsTheListConsistent) {
    CMediaTextJobList list;
    std::vector<std::wstring> inputs;
    for (int i = 0; i < 40; ++i)
        inputs.push_back(Input("in/f" + std::to_string(i) + ".mp3"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&list, &inputs, t] {
            for (int i = t; i < 40; i += 4) {
                list.Add(CMediaTextJob(inputs[static_cast<size_t>(i)]));
                list.SetAllProgress(0.5);
                list.SetStatus(inputs[static_cast<size_t>(i)], STATUS_DONE);
                (void)list.GetAt(0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(40, list.Count());
    std::set<std::wstring> names;
    for (int i = 0; i < 40; ++i) {
        const CMediaTextJob job = list.GetAt(i);
        EXPECT_EQ(STATUS_DONE, job.status);
        names.insert(job.pcmFile);
    }
    EXPECT_EQ(40u, names.size());
}

// The table has 11 entries. Extension lookup is case-sensitive: "MP3", "" and "pcm" all return the
// entry with id 11, whose feature is empty. The extension sets and the output-format list are
// checked as fixed contents.
TEST(FileTypeTable, LookupsAndFeatureSets) {
    ASSERT_EQ(11u, GetFileTypeTable().size());
    struct Case {
        std::wstring ext;
        int id;
    } cases[] = {{L"mp3", 3}, {L"MP3", 11}, {L"txt", 0}, {L"wmv", 10}, {L"", 11}, {L"pcm", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.ext));
        EXPECT_EQ(c.id, FindFileTypeByExt(c.ext).id);
    }
    EXPECT_EQ(L"docx", FindFileTypeById(2).ext);
    EXPECT_EQ(L"", FindFileTypeById(11).feature);
    EXPECT_EQ((std::set<std::wstring>{L"amr", L"m4a", L"mp3", L"wav"}), GetAudioExtensions());
    EXPECT_EQ((std::set<std::wstring>{L"avi", L"mp4", L"mpeg", L"wmv"}), GetVideoExtensions());
    EXPECT_EQ((std::set<std::wstring>{L"doc", L"docx", L"txt"}), GetLongTextExtensions());
    EXPECT_EQ(7u, GetOutputFileTypes().size());
    EXPECT_EQ(L"amr", GetAudioFileTypes().back().ext);
    EXPECT_EQ(0, GetVideoFileTypes().front().isOutputFormat);
}

}  // namespace
