/*
 * Checks that after SGtkMessageBox::Install, MessageBoxW shows a GTK message dialog with the given
 * title and text, and returns the Win32 ID for the response given. An Answerer timeout runs every
 * 20 ms inside the dialog's own loop while MessageBoxW blocks. It looks for the visible message
 * dialog, records what it shows, and answers it. SetMessageBoxPresenter({}) at the end takes the
 * GTK presenter out again.
 */
#include "platform/kit/gtk/SGtkMessageBox.h"

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "platform/kit/SMessageBox.h"
#include "platform/kit/gtk/SGtkStartup.h"

namespace SOUI {
namespace {

// Answers the first message dialog on screen with `response`, as a person would, from a
// timeout of the dialog's own loop; remembers what the dialog showed.
struct Answerer {
    gint response = GTK_RESPONSE_NONE;
    std::string title;
    std::string text;
    int ticks = 0;
    guint source = 0;

    static gboolean Tick(gpointer data) {
        auto* self = static_cast<Answerer*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkWidget* dialog = nullptr;
        // Takes the first visible message dialog among the toplevels; the list must be freed, but
        // its windows are not owned.
        for (GList* it = windows; it && !dialog; it = it->next)
            if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data)))
                dialog = GTK_WIDGET(it->data);
        g_list_free(windows);
        if (!dialog)
            return ++self->ticks < 500 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;  // at most 10 s
        self->title = gtk_window_get_title(GTK_WINDOW(dialog));
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        self->text = text ? text : "";
        g_free(text);
        self->source = 0;
        gtk_dialog_response(GTK_DIALOG(dialog), self->response);
        return G_SOURCE_REMOVE;
    }
};

TEST(SGtkMessageBoxTest, DialogShowsTheTextAndGivesTheButtonPressed) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (tests/support/run-on-own-display.sh gives one)";
    ASSERT_TRUE(SGtkStartup::Init()) << "GTK did not start on the display " << std::getenv("DISPLAY");
    // Closing the dialog (GTK_RESPONSE_DELETE_EVENT) gives IDNO for a yes/no box and IDOK for an
    // OK-only box.
    const struct {
        UINT type;
        gint response;
        int answer;
    } rows[] = {
        {MB_OK | MB_SYSTEMMODAL, GTK_RESPONSE_OK, IDOK},
        {MB_OKCANCEL, GTK_RESPONSE_CANCEL, IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, GTK_RESPONSE_OK, IDOK},
        {MB_YESNO | MB_ICONQUESTION, GTK_RESPONSE_YES, IDYES},
        {MB_YESNO, GTK_RESPONSE_NO, IDNO},
        {MB_YESNO, GTK_RESPONSE_DELETE_EVENT, IDNO},
        {MB_OK, GTK_RESPONSE_DELETE_EVENT, IDOK},
    };
    SGtkMessageBox::Install();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        SCOPED_TRACE(row.response);
        Answerer answerer;
        answerer.response = row.response;
        // The timeout must be added before MessageBoxW, since the call blocks until the dialog is
        // answered.
        answerer.source = g_timeout_add(20, &Answerer::Tick, &answerer);
        EXPECT_EQ(MessageBoxW(nullptr, L"无法加载账号服务", L"Tarvo文字语音转换软件", row.type), row.answer);
        if (answerer.source)
            g_source_remove(answerer.source);
        EXPECT_EQ(answerer.title, "Tarvo文字语音转换软件");
        EXPECT_EQ(answerer.text, "无法加载账号服务");
    }
    SetMessageBoxPresenter({});
}

}  // namespace
}  // namespace SOUI
