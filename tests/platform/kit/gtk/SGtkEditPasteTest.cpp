#include <gtk/gtk.h>

#include "platform/kit/controls/SEdit.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/XTestInput.h"

namespace SOUI {
namespace {

const char* const kLayout = R"(<SOUI size="260,80" title="gtk edit paste"><root colorBkgnd="#FFFFFF">
    <edit name="ed" pos="10,10,250,40" text="前后"/>
  </root></SOUI>)";

class SGtkEditPasteTest : public GtkKitTest {};

TEST_F(SGtkEditPasteTest, CtrlVPastesWhatAnotherClientOwnsAsPlainText) {
    AddResource(L"LAYOUT", L"paste", kLayout);
    SHostWnd host(L"LAYOUT:paste");
    ASSERT_NE(host.Create(nullptr, 60, 60), nullptr);
    ASSERT_TRUE(ShowAndWait(host));
    auto* edit = host.FindChildByName2<SEdit>(L"ed");
    ASSERT_NE(edit, nullptr);

    // Another client (a second connection to the display) owns the clipboard,
    // with rich text's line breaks in it.
    GdkDisplay* other = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(other, nullptr);
    gtk_clipboard_set_text(gtk_clipboard_get_for_display(other, GDK_SELECTION_CLIPBOARD), "粘贴 paste\r\n第二行", -1);
    std::wstring offered;
    // (GTK hands text over with its line ends made '\n'.)
    ASSERT_TRUE(PumpUntil([&] { return m_backend->GetClipboardText(&offered) && offered.ends_with(L"第二行"); }));

    // A click between the two characters, then Ctrl+V typed on the keyboard.
    XTestInput::MovePointer(60 + 10 + 8 + 1, 60 + 25);
    XTestInput::Button(1, true);
    XTestInput::Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return edit->IsFocused(); }));
    edit->SetSel(1, 1);
    XTestInput::Key(GDK_KEY_Control_L, true);
    XTestInput::Key(GDK_KEY_v, true);
    XTestInput::Key(GDK_KEY_v, false);
    XTestInput::Key(GDK_KEY_Control_L, false);
    // A single-line box keeps the first line.
    EXPECT_TRUE(PumpUntil([&] { return edit->GetText() != L"前后"; }));
    EXPECT_EQ(edit->GetText(), L"前粘贴 paste后");
    EXPECT_EQ(edit->GetCaretPos(), 9);
    gdk_display_close(other);
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
