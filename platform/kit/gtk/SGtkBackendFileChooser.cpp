#include "platform/kit/gtk/SGtkBackend.h"

#include <sys/stat.h>

#include <gtk/gtk.h>

#include "platform/kit/FileChooserPatterns.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/kit/render/GlibOwners.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

struct ChooserRun {
    SMessageLoop* loop;
    int response;
};

}  // namespace

// ---- file chooser ----

void SGtkBackend::Signals::OnChooserResponse(GtkDialog*, gint response, gpointer data) {
    auto* run = static_cast<ChooserRun*>(data);
    run->response = response;
    run->loop->Quit(0);
}

bool SGtkBackend::ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) {
    std::vector<std::wstring> chosen;
    if (!paths || RunFileChooser(request, &chosen) != FileChooserAnswer::Picked || chosen.empty())
        return false;
    *paths = std::move(chosen);
    return true;
}

namespace {

// GTK matches a filter's globs with case; the program's patterns match without it.
gboolean MatchChooserFilter(const GtkFileFilterInfo* info, gpointer data) {
    if (!info->display_name)
        return FALSE;
    const auto* patterns = static_cast<const std::wstring*>(data);
    return MatchFilePatterns(platform::Utf8ToWide(info->display_name), *patterns);
}

void FreeChooserPatterns(gpointer data) { delete static_cast<std::wstring*>(data); }

// Control+L over the recent files gives the location entry the keyboard while its page is not yet
// realized: GTK would refuse every key sent to it until the next frame (a critical warning each,
// and what is typed lost). The entry is realized before the key reaches it.
gboolean RealizeChooserFocus(GtkWidget* chooser, GdkEventKey*, gpointer) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
    if (focus && gtk_widget_get_visible(focus) && !gtk_widget_get_realized(focus))
        gtk_widget_realize(focus);
    return FALSE;
}

// Whether the picked path names what the request asks for on disk.
bool ExistsAsAsked(const std::string& path, bool folder) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return folder ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

}  // namespace

FileChooserAnswer SGtkBackend::RunFileChooser(const FileChooserRequest& request, std::vector<std::wstring>* paths) {
    if (m_chooser || !paths)
        return FileChooserAnswer::Cancelled;
    const Native* owner = Find(request.owner);
    // Without a title the window manager shows the program's name, which says nothing of the action.
    const std::wstring title = !request.title.empty() ? request.title
                               : request.pickFolders  ? std::wstring(L"Select Folder")
                                                      : std::wstring(L"Select File");
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        platform::WideToUtf8(title).c_str(), owner ? GTK_WINDOW(owner->window) : nullptr,
        request.pickFolders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    // Escape and the window manager's close destroy a GtkDialog themselves: the reference keeps
    // the object alive until the answer was read.
    GObjectPtr<GtkWidget> held(GTK_WIDGET(g_object_ref(dialog)));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_local_only(chooser, request.localOnly);
    gtk_file_chooser_set_select_multiple(chooser, request.multiSelect);
    for (const auto& [name, patterns] : request.filters) {
        if (SplitFilePatterns(patterns).empty())
            continue;
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, platform::WideToUtf8(name).c_str());
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, &MatchChooserFilter,
                                   new std::wstring(patterns), &FreeChooserPatterns);
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
    }
    if (!request.initialFolder.empty())
        gtk_file_chooser_set_current_folder(chooser, platform::WideToUtf8(request.initialFolder).c_str());

    SHostWnd* ownerHost = SHostWnd::FromHwnd(request.owner);
    const bool ownerWasEnabled = ownerHost && ownerHost->IsNativeEnabled();
    if (ownerWasEnabled)
        ownerHost->EnableNativeWindow(false);

    SMessageLoop loop(SMessageLoop::Kind::Nested);
    ChooserRun run{&loop, GTK_RESPONSE_CANCEL};
    g_signal_connect(dialog, "response", G_CALLBACK(&Signals::OnChooserResponse), &run);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(&RealizeChooserFocus), nullptr);
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(&RealizeChooserFocus), nullptr);
    m_chooser = dialog;
    m_chooserRun = &run;
    m_chooserAnswer.reset();
    gtk_widget_show(dialog);
    // A nested loop of the kit: sends to this thread are served while the user picks.
    loop.Run();
    m_chooser = nullptr;
    m_chooserRun = nullptr;
    g_signal_handlers_disconnect_by_data(dialog, &run);

    FileChooserAnswer answer = FileChooserAnswer::Cancelled;
    if (run.response == GTK_RESPONSE_ACCEPT) {
        answer = FileChooserAnswer::Picked;
        std::vector<std::string> picked;
        if (m_chooserAnswer) {
            for (const std::wstring& path : *m_chooserAnswer)
                picked.push_back(platform::WideToUtf8(path));
        } else {
            // Items without a local name (remote ones) have none here and are left out.
            GSList* files = gtk_file_chooser_get_filenames(chooser);
            for (GSList* it = files; it; it = it->next) {
                const GlibPtr<char> name(static_cast<char*>(it->data));
                picked.emplace_back(name.get());
            }
            g_slist_free(files);
        }
        paths->clear();
        for (const std::string& path : picked)
            if (!request.existingOnly || ExistsAsAsked(path, request.pickFolders))
                paths->push_back(platform::Utf8ToWide(path));
    }
    m_chooserAnswer.reset();
    gtk_widget_destroy(dialog);
    held.reset();
    if (ownerWasEnabled)
        if (SHostWnd* o = SHostWnd::FromHwnd(request.owner))
            o->EnableNativeWindow(true);
    return answer;
}

bool SGtkBackend::CancelFileChooser() {
    if (!m_chooser)
        return false;
    gtk_dialog_response(GTK_DIALOG(m_chooser), GTK_RESPONSE_CANCEL);
    return true;
}

bool SGtkBackend::AnswerFileChooser(const std::vector<std::wstring>& paths) {
    if (!m_chooser)
        return false;
    m_chooserAnswer = paths;
    // Not through gtk_dialog_response: the chooser holds an accept back until
    // its own selection was checked, which these paths are not.
    Signals::OnChooserResponse(GTK_DIALOG(m_chooser), GTK_RESPONSE_ACCEPT, m_chooserRun);
    return true;
}

bool SGtkBackend::IsFileChooserOpen() const { return m_chooser != nullptr; }

}  // namespace SOUI
