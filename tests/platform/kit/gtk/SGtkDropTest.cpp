/*
 * Checks that a file dragged from a second GTK window onto a host window ends up with the control
 * under the pointer, or with the host's IHostDragHandler when one is set, and that the answer
 * reaches GTK as the source's action. SetUp adds a 200 by 100 layout with two buttons, and
 * ShowHost places it at screen (400, 100) and registers it as a drop target. Each test moves a
 * GtkDragSource with Press, MoveTo and Release, pumping the main loop between steps. It then polls
 * with PumpUntil until the effect shows, because drag events arrive asynchronously.
 */
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/IHostDragHandler.h"
#include "tests/platform/kit/gtk/GtkDragSource.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"

namespace SOUI {
namespace {

// A host's drag handler that takes drags over the right half of a 200-pixel
// window only, with the effect given, and records what it was told.
class RecordingDragHandler : public IHostDragHandler {
public:
    DWORD answer = KIT_DROPEFFECT_LINK;
    std::vector<std::string> calls;  // "over", "leave", "drop"; repeated "over"s are one
    std::vector<std::wstring> paths;
    DWORD offered = 0;
    bool dropInsideGtkEvent = true;

    DWORD DragOver(const std::vector<std::wstring>& p, DWORD o, CPoint pt) override {
        // Only a change to "over" is recorded, so a run of motion events counts as one entry,
        // while over, leave, over stays as three.
        if (calls.empty() || calls.back() != "over")
            calls.push_back("over");
        paths = p;
        offered = o;
        // pt is in host coordinates: the source at screen x 450 gives 50 and is refused, and x 550
        // gives 150 and gets `answer`.
        return pt.x >= 100 ? answer : KIT_DROPEFFECT_NONE;
    }
    void DragLeave() override { calls.push_back("leave"); }
    bool Drop(const std::vector<std::wstring>& p, DWORD, CPoint pt) override {
        calls.push_back("drop");
        paths = p;
        // gtk_get_current_event returns a copy of the event being dispatched, or null outside
        // dispatch. The copy must be freed, and a null result tells the test that Drop ran from
        // the loop.
        GdkEvent* event = gtk_get_current_event();
        dropInsideGtkEvent = event != nullptr;
        if (event)
            gdk_event_free(event);
        return pt.x >= 100;
    }
};

class SGtkDropTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"d", R"(<SOUI size="200,100"><root colorBkgnd="#FFFFFF">
            <gtktestbutton name="left" pos="0,0,100,100"/><gtktestbutton name="right" pos="100,0,200,100"/>
          </root></SOUI>)");
    }
    // The predicate never holds, so this pumps events for the whole `ms`, which gives the X server
    // and GTK time to deliver each step.
    static void Pump(int ms) {
        PumpUntil([] { return false; }, std::chrono::milliseconds(ms));
    }
    // The host at (400, 100) of the screen, a drop destination, shown.
    void ShowHost(SHostWnd& host) {
        // A host that fails to be created, registered or shown aborts ShowHost only, so callers
        // continue unless the ASSERT is checked.
        ASSERT_NE(host.Create(nullptr, 400, 100), nullptr);
        ASSERT_TRUE(m_backend->RegisterDropTarget(host.GetHwnd()));
        ASSERT_TRUE(ShowAndWait(host));
    }
};

TEST_F(SGtkDropTest, AFileDraggedFromAnotherClientReachesTheControlUnderThePointer) {
    SHostWnd host(L"LAYOUT:d");
    ShowHost(host);
    GtkDragSource source("file:///tmp/%E5%BD%95%E9%9F%B3.wav\r\nhttp://example.com/x.wav\r\n", GDK_ACTION_COPY, 50,
                         100);
    ASSERT_TRUE(PumpUntil([&] { return source.IsShown(); }));
    auto* right = static_cast<SGtkTestButton*>(host.FindChildByName(L"right"));
    auto* left = static_cast<SGtkTestButton*>(host.FindChildByName(L"left"));
    source.Press(Pump);
    // Screen (560, 150) is host point (160, 50), inside the "right" button (x 100 to 200).
    source.MoveTo(560, 150, Pump);
    // A host without a drag handler: copy, the only action offered.
    ASSERT_TRUE(PumpUntil([&] { return source.GetAction() == GDK_ACTION_COPY; }));
    source.Release();
    EXPECT_TRUE(PumpUntil([&] { return !right->dropped.empty(); }));
    EXPECT_EQ(right->dropped, std::vector<std::wstring>{L"/tmp/录音.wav"});
    EXPECT_TRUE(left->dropped.empty());
    EXPECT_TRUE(PumpUntil([&] { return source.IsEnded(); }));
    // The drop was a copy, so the source received no request to delete its data.
    EXPECT_EQ(source.GetDeleteCount(), 0);
    host.DestroyWindow();
}

TEST_F(SGtkDropTest, TheHandlerFollowsThePointerAndGtkGetsItsAnswer) {
    SHostWnd host(L"LAYOUT:d");
    ShowHost(host);
    RecordingDragHandler handler;
    IHostDragHandler::Set(host.GetHwnd(), &handler);
    GtkDragSource source("file:///srv/a.mp3\r\nfile:///srv/b.mp3\r\n",
                         GDK_ACTION_MOVE | GDK_ACTION_COPY | GDK_ACTION_LINK, 50, 100);
    ASSERT_TRUE(PumpUntil([&] { return source.IsShown(); }));
    source.Press(Pump);
    // Over the left half: refused.
    source.MoveTo(450, 150, Pump);
    ASSERT_TRUE(PumpUntil([&] { return !handler.calls.empty(); }));
    Pump(100);
    // An action of 0 means GTK got "none" from the handler's refusal over the left half.
    EXPECT_EQ(source.GetAction(), 0);
    EXPECT_EQ(handler.paths, (std::vector<std::wstring>{L"/srv/a.mp3", L"/srv/b.mp3"}));
    // GDK's move, copy and link offers arrive as the kit's matching drop-effect bits.
    EXPECT_EQ(handler.offered, static_cast<DWORD>(KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_MOVE | KIT_DROPEFFECT_LINK));
    // Over the right half: the handler's answer.
    source.MoveTo(550, 150, Pump);
    EXPECT_TRUE(PumpUntil([&] { return source.GetAction() == GDK_ACTION_LINK; }));
    // Out of the window and back.
    source.MoveTo(550, 300, Pump);
    // Screen y 300 is below the window, which spans y 100 to 200, so the handler gets DragLeave.
    EXPECT_TRUE(PumpUntil([&] { return handler.calls.back() == "leave"; }));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"over", "leave"}));
    source.MoveTo(550, 150, Pump);
    EXPECT_TRUE(PumpUntil([&] { return source.GetAction() == GDK_ACTION_LINK; }));
    source.Release();
    EXPECT_TRUE(PumpUntil([&] { return handler.calls.back() == "drop"; }));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"over", "leave", "over", "drop"}));
    EXPECT_FALSE(handler.dropInsideGtkEvent);  // run from the loop, after GTK's drop ended
    EXPECT_TRUE(PumpUntil([&] { return source.IsEnded(); }));
    EXPECT_EQ(source.GetEndAction(), GDK_ACTION_LINK);
    EXPECT_EQ(source.GetDeleteCount(), 0);
    // Clears the pointer before `handler`, a local, goes out of scope while the host still exists.
    IHostDragHandler::Set(host.GetHwnd(), nullptr);
    host.DestroyWindow();
}

TEST_F(SGtkDropTest, ADisabledHostTakesNothing) {
    SHostWnd host(L"LAYOUT:d");
    ShowHost(host);
    RecordingDragHandler handler;
    IHostDragHandler::Set(host.GetHwnd(), &handler);
    host.EnableNativeWindow(false);
    GtkDragSource source("file:///srv/a.mp3\r\n", GDK_ACTION_COPY | GDK_ACTION_LINK, 50, 100);
    ASSERT_TRUE(PumpUntil([&] { return source.IsShown(); }));
    source.Press(Pump);
    source.MoveTo(550, 150, Pump);
    Pump(200);
    EXPECT_EQ(source.GetAction(), 0);
    source.Release();
    EXPECT_TRUE(PumpUntil([&] { return source.IsEnded(); }));
    EXPECT_TRUE(source.IsFailed());
    EXPECT_TRUE(handler.calls.empty());
    IHostDragHandler::Set(host.GetHwnd(), nullptr);
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
