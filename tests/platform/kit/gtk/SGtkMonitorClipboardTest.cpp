/*
 * Checks the back end's monitor geometry and clipboard. Any point, even one far off every screen,
 * maps to a non-empty monitor rectangle that contains the primary work area. Text set on the
 * clipboard by a second display connection is reported as present. Setting empty text reports
 * none, and setting non-empty text reports some.
 */
#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkKitFixture.h"

namespace SOUI {
namespace {

// The monitor under a point and the clipboard as last seen, on the display.
class SGtkMonitorClipboardTest : public GtkKitTest {};

TEST_F(SGtkMonitorClipboardTest, TheMonitorOfAPointHoldsItsWorkArea) {
    IKitBackend* backend = m_backend.get();
    const CRect work = backend->GetWorkArea(nullptr);
    for (const CPoint pt : {CPoint(work.left + 5, work.top + 5), CPoint(100000, 100000), CPoint(-500, -500)}) {
        SCOPED_TRACE(pt.x);
        const CRect monitor = backend->GetMonitorRect(pt);
        EXPECT_FALSE(monitor.IsRectEmpty());
        EXPECT_TRUE(monitor.left <= work.left && monitor.top <= work.top && work.right <= monitor.right &&
                    work.bottom <= monitor.bottom);
    }
}

TEST_F(SGtkMonitorClipboardTest, TextTakenOverByAnotherClientIsSeenWithoutWaiting) {
    GdkDisplay* other = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(other, nullptr);
    gtk_clipboard_set_text(gtk_clipboard_get_for_display(other, GDK_SELECTION_CLIPBOARD), "可以粘贴", -1);
    EXPECT_TRUE(PumpUntil([&] { return m_backend->HasClipboardText(); }));
    // Empty text counts as no text, even though setting it succeeds.
    ASSERT_TRUE(m_backend->SetClipboardText(L""));
    EXPECT_FALSE(m_backend->HasClipboardText());
    ASSERT_TRUE(m_backend->SetClipboardText(L"复制"));
    EXPECT_TRUE(m_backend->HasClipboardText());
    gdk_display_close(other);
}

}  // namespace
}  // namespace SOUI
