/*
 * Drives a host window made from a small framed layout through the headless backend's pointer and
 * window calls. The tests check the host's resize border and its answer to the single-instance
 * bring-to-front message. The fixture's Make fills in the layout's resizable flag, creates and
 * shows the host, and counts clicks on the one button that covers the whole client area, so any
 * press the border does not take reaches that button. m_host owns the window, and resetting it
 * destroys the host before another one is made.
 */
#include "foundation/CSingleExe.h"
#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {
namespace {

// The single-instance guard's default message is the one a host answers by coming to the front.
static_assert(UM_BRINGTOFRONT == WM_SINGLE_EXE_ACTIVATE);

// Make replaces %R% with 1 or 0; margin 6 is the border width the tests probe.
const char* const kFramedLayout = R"(<SOUI size="200,100" margin="6" resizable="%R%"><root>
    <button name="b" pos="0,0,200,100" cursor="hand"/>
  </root></SOUI>)";

class KitHostFrameTest : public KitTest {
protected:
    SHostWnd& Make(bool resizable) {
        std::string xml = kFramedLayout;
        // find returns the placeholder's start and 3 is its length, so exactly "%R%" becomes a
        // single digit.
        xml.replace(xml.find("%R%"), 3, resizable ? "1" : "0");
        AddResource(L"LAYOUT", L"f", xml);
        m_host = std::make_unique<SHostWnd>(L"LAYOUT:f");
        EXPECT_NE(m_host->Create(nullptr, 50, 50), nullptr);
        m_host->ShowWindow(SW_SHOW);
        // Each EVT_CMD from the button adds one to m_clicks, and the handler returns true to mark
        // the event handled.
        m_host->AddEventHandler(EVT_CMD, L"b", [this](EventArgs*) { return ++m_clicks, true; });
        return *m_host;
    }
    HWND Hwnd() const { return m_host->GetHwnd(); }
    std::unique_ptr<SHostWnd> m_host;
    int m_clicks = 0;
};

TEST_F(KitHostFrameTest, TheMarginOfAResizableHostIsItsResizeBorder) {
    SHostWnd& host = Make(true);
    // Points less than 6 from an edge fall on the border. Corner zones reach further along the
    // edges than the margin, so (10,2) still counts as TopLeft while (20,2) is plain Top. (6,6) is
    // already inside and gets the button's hand cursor.
    struct Row {
        int x, y;
        ResizeEdge edge;
        const wchar_t* cursor;
    } rows[] = {
        {2, 50, ResizeEdge::Left, L"sizewe"},        {197, 50, ResizeEdge::Right, L"sizewe"},
        {100, 2, ResizeEdge::Top, L"sizens"},        {100, 97, ResizeEdge::Bottom, L"sizens"},
        {2, 2, ResizeEdge::TopLeft, L"sizenwse"},    {198, 98, ResizeEdge::BottomRight, L"sizenwse"},
        {197, 3, ResizeEdge::TopRight, L"sizenesw"}, {3, 97, ResizeEdge::BottomLeft, L"sizenesw"},
        {10, 2, ResizeEdge::TopLeft, L"sizenwse"},   {2, 90, ResizeEdge::BottomLeft, L"sizenesw"},
        {20, 2, ResizeEdge::Top, L"sizens"},         {100, 50, ResizeEdge::None, L"hand"},
        {6, 6, ResizeEdge::None, L"hand"},
    };
    int resizes = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(host.ResizeEdgeAt(CPoint(r.x, r.y)), r.edge);
        EXPECT_TRUE(m_backend.MouseMove(Hwnd(), r.x, r.y));
        EXPECT_EQ(m_backend.GetCursor(Hwnd()), r.cursor);
        EXPECT_TRUE(m_backend.LButtonDown(Hwnd(), r.x, r.y));
        EXPECT_TRUE(m_backend.LButtonUp(Hwnd(), r.x, r.y));
        // Only a press on the border starts a resize, so the count grows once per border row and
        // stays put for the two inside rows.
        if (r.edge != ResizeEdge::None) {
            ++resizes;
            EXPECT_EQ(m_backend.GetLastResizeEdge(Hwnd()), r.edge);
        }
        EXPECT_EQ(m_backend.GetResizeCount(Hwnd()), resizes);
    }
    // The presses on the border never reached the button.
    EXPECT_EQ(m_clicks, 2);
}

TEST_F(KitHostFrameTest, NoBorderWhenFixedMaximisedOrWhileAControlHoldsThePointer) {
    // c picks the case: 0 is a fixed host, 1 is a resizable host maximised natively, and 2 is a
    // resizable host whose button already holds the pointer.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        SHostWnd& host = Make(c != 0);
        if (c == 1)
            m_backend.MaximizeNative(Hwnd());
        if (c == 2) {
            // Pressed on the button, dragged onto the border: the button keeps the pointer.
            EXPECT_TRUE(m_backend.MouseMove(Hwnd(), 100, 50));
            EXPECT_TRUE(m_backend.LButtonDown(Hwnd(), 100, 50));
        }
        EXPECT_TRUE(m_backend.MouseMove(Hwnd(), 2, 50));
        EXPECT_EQ(m_backend.GetCursor(Hwnd()), L"hand");
        // In case 2 the button is still pressed, so no new press is made, and the release alone
        // ends its hold.
        if (c != 2) {
            EXPECT_EQ(host.ResizeEdgeAt(CPoint(2, 50)), ResizeEdge::None);
            EXPECT_TRUE(m_backend.LButtonDown(Hwnd(), 2, 50));
        }
        EXPECT_TRUE(m_backend.LButtonUp(Hwnd(), 2, 50));
        EXPECT_EQ(m_backend.GetResizeCount(Hwnd()), 0);
        // Destroys this pass's host so the next Make creates a fresh one.
        m_host.reset();
    }
}

TEST_F(KitHostFrameTest, BringToFrontShowsRestoresAndActivatesTheHost) {
    SHostWnd& host = Make(true);
    // Maximised, then minimised, then hidden: bring-to-front must undo the hiding and the
    // minimising but keep the maximised state beneath them.
    m_backend.MaximizeNative(Hwnd());
    m_backend.MinimizeNative(Hwnd());
    host.ShowWindow(SW_HIDE);
    ASSERT_NE(m_backend.GetActive(), Hwnd());
    // What the single-instance guard posts to the running program's main window.
    ::SendMessageW(Hwnd(), UM_BRINGTOFRONT, 0, 0);
    EXPECT_TRUE(host.IsWindowVisible());
    EXPECT_TRUE(m_backend.IsVisible(Hwnd()));
    EXPECT_FALSE(m_backend.IsNativeMinimized(Hwnd()));
    EXPECT_TRUE(m_backend.IsNativeMaximized(Hwnd()));  // it comes back as it was
    EXPECT_EQ(m_backend.GetActive(), Hwnd());
    // The single bring-to-front is expected to present the window contents exactly once.
    EXPECT_EQ(m_backend.GetPresentCount(Hwnd()), 1);
    m_host.reset();
    // A host constructed but never created has no native window, so BringToFront reports false.
    SHostWnd unmade(L"LAYOUT:f");
    EXPECT_FALSE(unmade.BringToFront());
}

}  // namespace
}  // namespace SOUI
