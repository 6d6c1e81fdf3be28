/*
 * Keeps a copy of the clipboard's text so that reading it never waits. Whenever another client
 * takes the clipboard over, the owner-change handler starts an asynchronous fetch tagged with a
 * new sequence number, and only the newest fetch may update the copy. SetClipboardText writes
 * through GTK, stores the copy directly and also raises the sequence, so fetches still under way
 * are ignored. RequestClipboardText starts an untagged fetch whose answer goes to the caller
 * instead of the copy. A fetch holds its shared state only weakly: an answer arriving after that
 * state is gone, or no longer names a backend, is dropped.
 */
#include "platform/kit/gtk/SGtkBackend.h"

#include <memory>

#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

struct PendingText {
    std::weak_ptr<void> shared;
    uint64_t seq = 0;  // 0: a caller's request, answered whatever came since
    std::function<void(bool, const std::wstring&)> done;
};

}  // namespace

// ---- clipboard ----

void SGtkBackend::Signals::OnClipboardOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer data) {
    auto* backend = static_cast<SGtkBackend*>(data);
    // The pending record is freed by OnClipboardText, which GTK calls exactly once for each
    // request.
    auto* pending = new PendingText{backend->m_shared, ++backend->m_shared->clipboardSeq, nullptr};
    gtk_clipboard_request_text(clipboard, &Signals::OnClipboardText, pending);
}

void SGtkBackend::Signals::OnClipboardText(GtkClipboard*, const gchar* text, gpointer data) {
    std::unique_ptr<PendingText> pending(static_cast<PendingText*>(data));
    std::shared_ptr<Shared> shared = std::static_pointer_cast<Shared>(pending->shared.lock());
    if (!shared || !shared->self)
        return;
    const std::wstring wide = platform::Utf8ToWide(text ? text : "");
    if (pending->seq != 0) {
        // Only the newest fetch (or write) sets what a paste gets.
        if (pending->seq != shared->clipboardSeq)
            return;
        shared->self->m_clipboardText = wide;
        // No text at all (the owner offers none) leaves the copy unknown, so GetClipboardText then
        // answers false.
        shared->self->m_clipboardKnown = text != nullptr;
        return;
    }
    if (pending->done)
        pending->done(text != nullptr, wide);
}

bool SGtkBackend::SetClipboardText(const std::wstring& text) {
    const std::string utf8 = platform::WideToUtf8(text);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), static_cast<gint>(utf8.size()));
    // Lets a clipboard manager keep every target of the text, so it can outlive the program.
    gtk_clipboard_set_can_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), nullptr, 0);
    m_clipboardText = text;
    m_clipboardKnown = true;
    ++m_shared->clipboardSeq;  // fetches still under way are older than this
    return true;
}

bool SGtkBackend::GetClipboardText(std::wstring* text) {
    if (!m_clipboardKnown)
        return false;
    *text = m_clipboardText;
    return true;
}

void SGtkBackend::RequestClipboardText(std::function<void(bool, const std::wstring&)> done) {
    auto* pending = new PendingText{m_shared, 0, std::move(done)};
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &Signals::OnClipboardText, pending);
}

}  // namespace SOUI
