// The file dialog on the GTK back end: a GtkFileChooserDialog on the X
// display, answered or ended from a GLib timeout as a person or the dialog
// stack would.
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/ShownFileChooser.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/CTempFolder.h"
#include "ui/kit/CDlgFileSel.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/IDlgRecall.h"

namespace SOUI {
namespace {

using Paths = std::vector<std::wstring>;

// An open dialog below the chooser, without a window of its own.
class SBelowRecall : public IDlgRecall {
public:
    int Close() override { return 100; }
    HWND GetHwnd() const override { return nullptr; }
};

class FileSelOnScreenTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CDlgStackMgr::Instance()->Reset();
        AddResource(L"LAYOUT", L"owner", R"(<SOUI size="240,120"><root colorBkgnd="#FFFFFF"/></SOUI>)");
        ASSERT_NE(m_owner.Create(nullptr, 0, 0), nullptr);
        ASSERT_TRUE(ShowAndWait(m_owner));
    }
    void TearDown() override {
        if (m_owner.GetHwnd())
            m_owner.DestroyWindow();
        CDlgStackMgr::Instance()->Reset();
        GtkKitTest::TearDown();
    }

    // Once the chooser is open, `act` runs on it (from the GLib loop); a
    // chooser that does not open within 10 s, or is still open 5 s after `act`
    // (GTK closes some ways on an idle of its own), is cancelled so that the
    // test ends.
    struct Action {
        FileSelOnScreenTest* test;
        std::function<void(GtkWidget*)> act;
        bool done = false;
        bool removed = false;
        int ticks = 0;
        int ticksSinceAct = 0;
    };
    static gboolean OnTick(gpointer data) {
        auto* a = static_cast<Action*>(data);
        GtkWidget* chooser = FindChooser();
        if (!chooser) {
            a->removed = ++a->ticks > 500;
            return a->removed ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        }
        if (!a->done) {
            a->done = true;
            a->act(chooser);
            return G_SOURCE_CONTINUE;
        }
        if (++a->ticksSinceAct < 250)
            return G_SOURCE_CONTINUE;
        // What has the chooser's keyboard, to tell where the typed keys went.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
        const char* text = focus && GTK_IS_ENTRY(focus) ? gtk_entry_get_text(GTK_ENTRY(focus)) : "";
        ADD_FAILURE() << "the chooser is still open; the keyboard's " << (focus ? G_OBJECT_TYPE_NAME(focus) : "none")
                      << " holds \"" << text << "\", realized " << (focus && gtk_widget_get_realized(focus));
        a->test->m_backend->CancelFileChooser();
        a->removed = true;
        return G_SOURCE_REMOVE;
    }
    int ShowWith(CDlgFileSel& dialog, std::function<void(GtkWidget*)> act) {
        Action action{this, std::move(act)};
        const guint source = g_timeout_add(20, &OnTick, &action);
        const int result = dialog.Show(m_owner.GetHwnd());
        if (!action.removed)
            g_source_remove(source);
        EXPECT_TRUE(action.done) << "the chooser never opened";
        return result;
    }

    SRecordingHost m_owner{L"LAYOUT:owner"};
};

TEST_F(FileSelOnScreenTest, TheChooserReturnsTwoFiles) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("one.mp3", "1"));
    ASSERT_TRUE(folder.WriteFile("TWO.MP3", "2"));
    const std::wstring one = platform::Utf8ToWide(folder.File("one.mp3"));
    const std::wstring two = platform::Utf8ToWide(folder.File("TWO.MP3"));
    const std::wstring missing = platform::Utf8ToWide(folder.File("gone.mp3"));

    CDlgFileSel dialog;
    dialog.SetPickFolders(0).SetMultiSelect(true).SetFileMustExist(true);
    dialog.SetInitialFolder(platform::Utf8ToWide(folder.Path()));
    dialog.AddFilter(L"MP3", L"*.mp3").AddFilter(L"WORD", L"*.doc;;*.docx");
    bool transient = false, multiple = false, upperCaseShown = false, otherHidden = true;
    int filters = 0;
    const int result = ShowWith(dialog, [&](GtkWidget* chooser) {
        transient = gtk_window_get_transient_for(GTK_WINDOW(chooser)) ==
                    GTK_WINDOW(m_backend->GetNativeWidget(m_owner.GetHwnd()));
        multiple = gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser));
        GSList* list = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
        filters = static_cast<int>(g_slist_length(list));
        g_slist_free(list);
        GtkFileFilter* mp3 = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
        GtkFileFilterInfo info{};
        info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        info.display_name = "TWO.MP3";
        upperCaseShown = mp3 && gtk_file_filter_filter(mp3, &info);
        info.display_name = "two.mp4";
        otherHidden = mp3 && !gtk_file_filter_filter(mp3, &info);
        // The person picks both files; one more name no longer exists.
        m_backend->AnswerFileChooser({one, missing, two});
    });
    EXPECT_EQ(result, 101);
    EXPECT_EQ(dialog.GetPaths(), (Paths{one, two}));
    EXPECT_TRUE(transient);
    EXPECT_TRUE(multiple);
    EXPECT_EQ(filters, 2);
    EXPECT_TRUE(upperCaseShown);
    EXPECT_TRUE(otherHidden);
    EXPECT_TRUE(m_owner.IsNativeEnabled());
    EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());

    // A pick of nothing that exists is a result without paths.
    EXPECT_EQ(ShowWith(dialog, [&](GtkWidget*) { m_backend->AnswerFileChooser({missing}); }), 102);
    EXPECT_TRUE(dialog.GetPaths().empty());
}

// The window manager's title bar names the action, never the executable.
TEST_F(FileSelOnScreenTest, TheChooserIsTitledWithItsAction) {
    const struct {
        int pickFolders;
        const char* title;
    } cases[] = {{0, "选择文件"}, {1, "选择文件夹"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CDlgFileSel dialog;
        dialog.SetPickFolders(c.pickFolders);
        std::string title = "(none)";
        ShowWith(dialog, [&](GtkWidget* chooser) {
            const gchar* shown = gtk_window_get_title(GTK_WINDOW(chooser));
            title = shown ? shown : "";
            m_backend->CancelFileChooser();
        });
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(FileSelOnScreenTest, ClosingTheDialogStackEndsTheChooser) {
    SBelowRecall below;
    CDlgStackMgr::Instance()->PushDialog(&below);
    CDlgFileSel dialog;
    dialog.SetPickFolders(1).SetMultiSelect(false);
    bool folderMode = false;
    const int result = ShowWith(dialog, [&](GtkWidget* chooser) {
        folderMode = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        CDlgStackMgr::Instance()->PopDialog(&below);
    });
    EXPECT_EQ(result, 100);
    EXPECT_TRUE(folderMode);
    EXPECT_TRUE(dialog.GetPaths().empty());
    EXPECT_EQ(FindChooser(), nullptr);
    EXPECT_FALSE(m_backend->IsFileChooserOpen());
    EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
}

// Escape and the window manager's close button end GTK's dialog by destroying it: the chooser
// ends as cancelled, and nothing of it is touched afterwards (the fixture fails a test on any
// critical GLib logs, such as one of a widget already destroyed).
TEST_F(FileSelOnScreenTest, EscapeAndTheWindowManagersCloseCancelTheChooser) {
    const struct {
        const char* name;
        void (*close)(GtkWidget* chooser);
    } cases[] = {
        {"Escape", [](GtkWidget* chooser) { g_signal_emit_by_name(chooser, "close"); }},
        {"the window manager's close", [](GtkWidget* chooser) { gtk_window_close(GTK_WINDOW(chooser)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgFileSel dialog;
        dialog.SetPickFolders(0);
        EXPECT_EQ(ShowWith(dialog, c.close), CDlgFileSel::kResultNone);
        EXPECT_TRUE(dialog.GetPaths().empty());
        EXPECT_EQ(FindChooser(), nullptr);
        EXPECT_FALSE(m_backend->IsFileChooserOpen());
        EXPECT_TRUE(m_owner.IsNativeEnabled());
        EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(TakeCriticals(), std::vector<std::string>{});
    }
}

// A file picked through the keyboard as a person does, by its name after Control+L or by a path
// typed from its first slash (which opens the location entry), in a folder or over the recent
// files, and GTK logs nothing critical on the way.
TEST_F(FileSelOnScreenTest, ANameTypedIntoTheLocationEntryPicksThatFile) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("typed1.mp3", "1"));
    const struct {
        const char* name;
        bool inFolder;  // else the chooser opens on its recent files
        bool controlL;
        std::string typed;
    } cases[] = {
        {"Control+L and the name", true, true, "typed1.mp3"},
        {"the whole path", true, false, folder.File("typed1.mp3")},
        {"Control+L over the recent files and the whole path", false, true, folder.File("typed1.mp3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgFileSel dialog;
        dialog.SetPickFolders(0).SetMultiSelect(false).SetFileMustExist(true);
        if (c.inFolder)
            dialog.SetInitialFolder(platform::Utf8ToWide(folder.Path()));
        bool focused = false;
        const int result = ShowWith(dialog, [&](GtkWidget* chooser) {
            gtk_window_present(GTK_WINDOW(chooser));
            focused =
                PumpUntil([&] { return gtk_widget_get_mapped(chooser) && gtk_window_is_active(GTK_WINDOW(chooser)); },
                          std::chrono::seconds(5));
            if (!focused) {
                m_backend->CancelFileChooser();
                return;
            }
            GdkWindow* window = gtk_widget_get_window(chooser);
            int x = 0, y = 0;
            gdk_window_get_origin(window, &x, &y);
            XTestInput::MovePointer(x + gdk_window_get_width(window) / 2, y + gdk_window_get_height(window) / 2);
            const auto tap = [](unsigned long keysym, bool shift = false) {
                if (shift)
                    XTestInput::Key(GDK_KEY_Shift_L, true);
                XTestInput::Key(keysym, true);
                XTestInput::Key(keysym, false);
                if (shift)
                    XTestInput::Key(GDK_KEY_Shift_L, false);
            };
            if (c.controlL) {
                XTestInput::Key(GDK_KEY_Control_L, true);
                tap(GDK_KEY_l);
                XTestInput::Key(GDK_KEY_Control_L, false);
            }
            for (char ch : c.typed) {
                if (ch == '_')
                    tap(GDK_KEY_minus, true);
                else
                    tap(gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(ch))), std::isupper(ch) != 0);
            }
            // A person's Return comes once the chooser reads the typed name as its choice: it looks
            // the typed path up on its own time, slowly on a busy machine.
            const std::string picked = folder.File("typed1.mp3");
            PumpUntil(
                [&] {
                    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
                    const bool same = name && picked == name;
                    g_free(name);
                    return same;
                },
                std::chrono::seconds(10));
            bool answered = false;
            const gulong handler =
                g_signal_connect_swapped(chooser, "response", G_CALLBACK(+[](bool* flag) { *flag = true; }), &answered);
            tap(GDK_KEY_Return);
            // A Return that only took the entry's completion is followed by a second one, as a
            // person who sees the chooser still open presses it again.
            if (!PumpUntil([&] { return answered; }, std::chrono::seconds(2)))
                tap(GDK_KEY_Return);
            g_signal_handler_disconnect(chooser, handler);
        });
        ASSERT_TRUE(focused) << "the chooser never took the keyboard";
        EXPECT_EQ(result, 101);
        EXPECT_EQ(dialog.GetPaths(), (Paths{platform::Utf8ToWide(folder.File("typed1.mp3"))}));
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(TakeCriticals(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace SOUI
