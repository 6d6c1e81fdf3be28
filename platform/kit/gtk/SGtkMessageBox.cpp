/*
 * Shows the kit's message box as a modal GTK dialog. Show maps the box's icon and button bits to
 * GTK's message and button types and runs the dialog in its own nested loop until it is answered.
 * It then maps GTK's response back to IDOK, IDCANCEL, IDYES or IDNO. Install hands Show to
 * SetMessageBoxPresenter.
 */
#include "platform/kit/gtk/SGtkMessageBox.h"

#include <gtk/gtk.h>

#include "platform/kit/SMessageBox.h"
#include "platform/kit/gtk/SGtkStartup.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

GtkMessageType MessageTypeOf(UINT type) {
    // Only the icon bits are read; no icon, or any icon not listed here, gives the information
    // type.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION:
        return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING:
        return GTK_MESSAGE_WARNING;
    default:
        return GTK_MESSAGE_INFO;
    }
}

GtkButtonsType ButtonsOf(UINT type) {
    // Any button set other than OK/Cancel or Yes/No gets a single OK button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return GTK_BUTTONS_OK_CANCEL;
    case MB_YESNO:
        return GTK_BUTTONS_YES_NO;
    default:
        return GTK_BUTTONS_OK;
    }
}

int AnswerOf(gint response, UINT type) {
    switch (response) {
    case GTK_RESPONSE_OK:
        return IDOK;
    case GTK_RESPONSE_CANCEL:
        return IDCANCEL;
    case GTK_RESPONSE_YES:
        return IDYES;
    case GTK_RESPONSE_NO:
        return IDNO;
    default:  // closed by the window manager or Escape
        return DismissedAnswer(type);
    }
}

}  // namespace

int SGtkMessageBox::Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    if (!SGtkStartup::Init())
        return MessageBoxToStderr(text, caption, type);
    // The owner is a window of the message layer, not a GTK one: the box stands on its own and
    // is kept above by its modality.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, MessageTypeOf(type), ButtonsOf(type), "%s",
                                               platform::WideToUtf8(text).c_str());
    // The text goes in as the argument of a "%s" format, so a percent sign in it is shown as
    // written.
    gtk_window_set_title(GTK_WINDOW(dialog), platform::WideToUtf8(caption).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    if (type & MB_SYSTEMMODAL)
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Blocks until a response arrives; the widget is destroyed only after the response has been
    // read.
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return AnswerOf(response, type);
}

void SGtkMessageBox::Install() { SetMessageBoxPresenter(&SGtkMessageBox::Show); }

}  // namespace SOUI
