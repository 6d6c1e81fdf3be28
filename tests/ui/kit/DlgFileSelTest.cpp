// The file dialog on the headless back end, whose chooser runs a script in
// place of a person.
#include "ui/kit/CDlgFileSel.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/IFileDialog.h"
#include "platform/kit/FileChooserPatterns.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

using Paths = std::vector<std::wstring>;

// A dialog of the stack without a window, that records its Close.
class CRecordingRecall : public IDlgRecall {
public:
    // Counts each call and returns 100, the same value Show gives below when the chooser is
    // cancelled or ended from the stack.
    int Close() override {
        ++closes;
        return 100;
    }
    HWND GetHwnd() const override { return nullptr; }
    int closes = 0;
};

class DlgFileSelTest : public UiKitTest {
protected:
    // The chooser answers with `script`: true and the paths for a pick, false for a cancel.
    void Script(std::function<bool(const FileChooserRequest&, Paths*)> script) {
        // The request is stored before the script runs, so each Show that reaches the chooser adds
        // one entry to m_requests, whether the script picks or cancels.
        m_backend.SetFileChooserHandler([this, script](const FileChooserRequest& request, Paths* out) {
            m_requests.push_back(request);
            return script(request, out);
        });
    }
    // The answer is copied into the script, so every later Show gets the same answer until the
    // next Answer or Script call.
    void Answer(bool picked, Paths paths) {
        Script([picked, paths](const FileChooserRequest&, Paths* out) {
            *out = paths;
            return picked;
        });
    }

    // Requests from every Show since the list was last cleared, oldest first.
    std::vector<FileChooserRequest> m_requests;
};

// Against the fresh 0x1248, SetPickFolders(1) adds 0x20, SetMultiSelect(false) removes 0x200 and
// SetFileMustExist(false) removes 0x1000. Mode 2 leaves only 0x20, and only after mode 1; modes 5
// and -1 keep the bits as they were.
TEST_F(DlgFileSelTest, OptionBitsFollowTheSetters) {
    struct Row {
        const char* what;
        std::function<void(CDlgFileSel&)> set;
        int options;
    } rows[] = {
        {"fresh", [](CDlgFileSel&) {}, 0x1248},
        {"folders", [](CDlgFileSel& d) { d.SetPickFolders(1); }, 0x1268},
        {"folders, then files", [](CDlgFileSel& d) { d.SetPickFolders(1).SetPickFolders(0); }, 0x1248},
        {"folders, then only folders", [](CDlgFileSel& d) { d.SetPickFolders(1).SetPickFolders(2); }, 0x20},
        {"only folders without folders", [](CDlgFileSel& d) { d.SetPickFolders(2); }, 0},
        {"mode 5 changes nothing", [](CDlgFileSel& d) { d.SetPickFolders(1).SetPickFolders(5); }, 0x1268},
        {"mode -1 changes nothing", [](CDlgFileSel& d) { d.SetPickFolders(-1); }, 0x1248},
        {"single selection", [](CDlgFileSel& d) { d.SetMultiSelect(false); }, 0x1048},
        {"need not exist", [](CDlgFileSel& d) { d.SetFileMustExist(false); }, 0x248},
        {"both back on",
         [](CDlgFileSel& d) {
             d.SetMultiSelect(false).SetFileMustExist(false).SetMultiSelect(true).SetFileMustExist(true);
         },
         0x1248},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CDlgFileSel dialog;
        r.set(dialog);
        EXPECT_EQ(dialog.GetOptions(), r.options);
        // The value is the same for every row, so none of these setters touches the display form.
        EXPECT_EQ(static_cast<unsigned>(dialog.GetDisplayForm()), 0x80058000u);
    }
}

// Mode 2 after mode 1 asks for folders with the other three flags off, while mode 1 alone keeps
// existing-only and local-only on.
TEST_F(DlgFileSelTest, TheBitsReachTheChooser) {
    struct Row {
        const char* what;
        std::function<void(CDlgFileSel&)> set;
        bool folders, multi, existing, local;
    } rows[] = {
        {"files", [](CDlgFileSel& d) { d.SetPickFolders(0).SetMultiSelect(true).SetFileMustExist(true); }, false, true,
         true, true},
        {"output folder", [](CDlgFileSel& d) { d.SetPickFolders(1).SetMultiSelect(false); }, true, false, true, true},
        {"only folders", [](CDlgFileSel& d) { d.SetPickFolders(1).SetPickFolders(2); }, true, false, false, false},
        {"anything", [](CDlgFileSel& d) { d.SetFileMustExist(false); }, false, true, false, true},
    };
    // Every Show is cancelled, so each row expects 100 and checks only the request the dialog
    // sent.
    Answer(false, {});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The handler set before the loop keeps adding requests, so the list is emptied here to
        // make index 0 this row's request.
        m_requests.clear();
        CDlgFileSel dialog;
        r.set(dialog);
        EXPECT_EQ(dialog.Show(nullptr), 100);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].pickFolders, r.folders);
        EXPECT_EQ(m_requests[0].multiSelect, r.multi);
        EXPECT_EQ(m_requests[0].existingOnly, r.existing);
        EXPECT_EQ(m_requests[0].localOnly, r.local);
    }
}

TEST_F(DlgFileSelTest, FiltersKeepTheirOrderAndAnEmptyPatternIsNotAdded) {
    CDlgFileSel dialog;
    // The "MP3" entry has an empty pattern and is left out. The entry with an empty name but a
    // pattern is kept, and so is the first pattern's trailing ';'.
    dialog.AddFilter(L"All Support", L"*.mp3;*.m4a;*.wav;*.amr;")
        .AddFilter(L"MP3", L"")
        .AddFilter(L"", L"*.wav")
        .AddFilter(L"WORD", L"*.doc;*.docx");
    const std::vector<CDlgFileSel::Filter> expected = {
        {L"All Support", L"*.mp3;*.m4a;*.wav;*.amr;"}, {L"", L"*.wav"}, {L"WORD", L"*.doc;*.docx"}};
    EXPECT_EQ(dialog.GetFilters(), expected);
    Answer(false, {});
    dialog.Show(nullptr);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].filters, expected);
    // What the chooser shows for them: case does not matter, empty pieces are none.
    EXPECT_TRUE(MatchFilePatterns(L"SONG.MP3", m_requests[0].filters[0].second));
    EXPECT_TRUE(MatchFilePatterns(L"Report.DocX", m_requests[0].filters[2].second));
    // The empty piece after that trailing ';' matches nothing, so other extensions are still
    // refused.
    EXPECT_FALSE(MatchFilePatterns(L"song.mp4", m_requests[0].filters[0].second));
}

// Show gives 100 for a cancel, whatever paths the script wrote, 101 for a pick with paths and 102
// for a pick without any. In folder mode a path loses at most one trailing separator and "/" stays
// "/". In file mode paths come back as given.
TEST_F(DlgFileSelTest, TheChoosersAnswerGivesTheResultAndThePaths) {
    struct Row {
        const char* what;
        int pick;
        bool picked;
        Paths answer;
        int result;
        Paths paths;
    } rows[] = {
        {"cancelled", 0, false, {L"/a.mp3"}, 100, {}},
        {"three files in order",
         0,
         true,
         {L"/m/c.mp3", L"/m/a.mp3", L"/n/b.MP3"},
         101,
         {L"/m/c.mp3", L"/m/a.mp3", L"/n/b.MP3"}},
        {"a pick without paths", 0, true, {}, 102, {}},
        {"the root folder stays the root", 1, true, {L"/"}, 101, {L"/"}},
        {"a folder loses one trailing separator",
         1,
         true,
         {L"/srv/a/", L"/srv/b", L"/srv/c//"},
         101,
         {L"/srv/a", L"/srv/b", L"/srv/c/"}},
        {"files keep their text", 0, true, {L"/srv/a/"}, 101, {L"/srv/a/"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Answer(r.picked, r.answer);
        CDlgFileSel dialog;
        dialog.SetPickFolders(r.pick);
        EXPECT_EQ(dialog.Show(nullptr), r.result);
        EXPECT_EQ(dialog.GetPaths(), r.paths);
        // Whatever the outcome, the dialog is off the stack once Show returns.
        EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
    }
}

// The first Show uses the set folder even though it does not exist. The second starts in the
// folder of the last path picked: "/n/sub" from "/n/sub/b.mp3".
TEST_F(DlgFileSelTest, ANewShowStartsWhereTheLastPathWas) {
    CDlgFileSel dialog;
    dialog.SetInitialFolder(L"/nowhere/at/all");
    Answer(true, {L"/m/a.mp3", L"/n/sub/b.mp3"});
    EXPECT_EQ(dialog.Show(nullptr), 101);
    Answer(false, {});
    EXPECT_EQ(dialog.Show(nullptr), 100);
    EXPECT_TRUE(dialog.GetPaths().empty());  // each run replaces the list
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[0].initialFolder, L"/nowhere/at/all");
    EXPECT_EQ(m_requests[1].initialFolder, L"/n/sub");
}

// The owner is registered, so the dialog's push disables it. The script runs while the chooser is
// open and records the owner's state, the stack depth and the owner carried by the request.
TEST_F(DlgFileSelTest, WhileOpenItIsOnTheDialogStackAndTheRegisteredWindowsAreDisabled) {
    SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
    ASSERT_NE(owner.Create(nullptr, 0, 0), nullptr);
    owner.ShowWindow(SW_SHOW);
    CDlgStackMgr::Instance()->AddWindow(owner.GetHwnd());
    bool ownerEnabled = true;
    int depth = 0;
    HWND passedOwner = nullptr;
    // Capturing by reference is sound here because the script only runs inside the Show call
    // below.
    Script([&](const FileChooserRequest& request, Paths* out) {
        ownerEnabled = m_backend.IsEnabled(owner.GetHwnd());
        depth = CDlgStackMgr::Instance()->GetDialogCount();
        passedOwner = request.owner;
        *out = {L"/a.wav"};
        return true;
    });
    CDlgFileSel dialog;
    EXPECT_EQ(dialog.Show(owner.GetHwnd()), 101);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(passedOwner, owner.GetHwnd());
    EXPECT_TRUE(m_backend.IsEnabled(owner.GetHwnd()));
    EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
    owner.DestroyWindow();
}

// Ending the stack from inside the chooser, either by popping the entry below or by CloseAll,
// makes Show return 100 with no paths, even though the script reports a pick.
TEST_F(DlgFileSelTest, ClosingTheDialogStackEndsTheChooserWith100) {
    struct Row {
        const char* what;
        std::function<void(CRecordingRecall&)> close;
    } rows[] = {
        {"the dialog below pops", [](CRecordingRecall& below) { CDlgStackMgr::Instance()->PopDialog(&below); }},
        {"close all",
         [](CRecordingRecall& below) {
             // CloseAll gives 101 because entries were open. CRecordingRecall::Close does not pop
             // itself, so the entry is then popped by hand.
             EXPECT_EQ(CDlgStackMgr::Instance()->CloseAll(), 101);
             CDlgStackMgr::Instance()->PopDialog(&below);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Pushed before Show, so the file dialog's own entry lands above it.
        CRecordingRecall below;
        CDlgStackMgr::Instance()->PushDialog(&below);
        Script([&](const FileChooserRequest&, Paths* out) {
            r.close(below);
            *out = {L"/a.mp3", L"/b.mp3"};  // what the user had picked makes no difference
            return true;
        });
        CDlgFileSel dialog;
        EXPECT_EQ(dialog.Show(nullptr), 100);
        EXPECT_TRUE(dialog.GetPaths().empty());
        EXPECT_FALSE(m_backend.IsFileChooserOpen());
        EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
        // Closed when nothing is open: nothing happens.
        EXPECT_EQ(dialog.Close(), 100);
    }
}

// SetThreadBackend returns the back end it replaces, which is put back at the end. The checks are
// EXPECTs, so a failing one does not skip that restore.
TEST_F(DlgFileSelTest, WithoutAChooserShowAnswers100) {
    IKitBackend* backend = SetThreadBackend(nullptr);
    CDlgFileSel dialog;
    EXPECT_EQ(dialog.Show(nullptr), 100);
    EXPECT_TRUE(dialog.GetPaths().empty());
    EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
    SetThreadBackend(backend);
}

// Through IFileDialog, Show returns the paths themselves: those picked, or none for a cancel or
// for a pick without paths. The filter with an empty pattern is dropped here too, leaving one.
TEST_F(DlgFileSelTest, TheEnginesDialogGivesThePathsOrNone) {
    struct Row {
        const char* what;
        bool picked;
        Paths answer;
        Paths paths;
    } rows[] = {
        {"picked", true, {L"/m/a.mp3", L"/m/b.mp3"}, {L"/m/a.mp3", L"/m/b.mp3"}},
        {"cancelled", false, {L"/m/a.mp3"}, {}},
        {"nothing usable", true, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_requests.clear();
        Answer(r.picked, r.answer);
        std::unique_ptr<IFileDialog> dialog = CDlgFileSel::CreateForEngine();
        dialog->SetPickFolders(IFileDialog::kPickFiles);
        dialog->SetMultiSelect(true);
        dialog->SetFileMustExist(true);
        dialog->AddFilter(L"MP3", L"*.mp3");
        dialog->AddFilter(L"none", L"");
        EXPECT_EQ(dialog->Show(nullptr), r.paths);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].filters.size(), 1u);
        EXPECT_TRUE(m_requests[0].multiSelect);
    }
}

}  // namespace
}  // namespace SOUI
