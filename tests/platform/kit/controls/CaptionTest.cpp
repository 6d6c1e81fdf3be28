/*
 * Checks SCaption's mouse gestures through the test backend: a left-button drag past a threshold
 * hands the host to the window manager, counted by GetMoveCount, and a double click toggles
 * maximise when the host is resizable. Each row or loop pass builds a fresh host from
 * CaptionLayout and resets m_host at the end, so move counts and native state start clean.
 * SSelfDragCaption overrides the gesture handlers to show that a derived control replaces both the
 * default drag and the default maximise.
 */
#include "platform/kit/controls/SCaption.h"

#include <optional>

#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// A caption across the top of a 200 x 100 host, with a close button in it.
constexpr const char* kCaptionLayout = R"(<SOUI size="200,100" resizable="%R%"><root>
    <caption name="cap" pos="0,0,200,30"><button name="close" pos="170,0,200,30"/></caption>
  </root></SOUI>)";

// Fills the %R% slot in the resizable attribute with 1 or 0; the template holds exactly one slot.
std::string CaptionLayout(bool resizable) {
    std::string xml = kCaptionLayout;
    xml.replace(xml.find("%R%"), 3, resizable ? "1" : "0");
    return xml;
}

class CaptionTest : public ControlTest {};

TEST_F(CaptionTest, ALeftButtonDragPastTheThresholdHandsTheHostToTheWindowManager) {
    struct Row {
        const char* what;
        int downX, downY, moveX, moveY;
        int moves;  // moves handed to the window manager
    } rows[] = {
        {"drag to the right", 20, 10, 40, 10, 1},
        {"drag down below the caption", 20, 10, 20, 60, 1},
        {"a jitter below the threshold", 20, 10, 22, 12, 0},
        {"a drag that starts on a child button", 180, 10, 100, 10, 0},
        {"a drag that starts below the caption", 20, 50, 60, 80, 0},
    };
    // Each row presses once and moves once. 20,10 to 40,10 travels 20 pixels and starts a move,
    // while 20,10 to 22,12 stays under the threshold. A press at 180,10 lands on close (170..200),
    // and a press at y 50 is below the caption's 30 pixels, so neither begins a move.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MakeHost(CaptionLayout(true));
        SCaption* cap = Find<SCaption>(L"cap");
        ASSERT_NE(cap, nullptr);
        EXPECT_TRUE(m_backend.MouseMove(Hwnd(), r.downX, r.downY));
        EXPECT_TRUE(m_backend.LButtonDown(Hwnd(), r.downX, r.downY));
        EXPECT_TRUE(m_backend.MouseMove(Hwnd(), r.moveX, r.moveY));
        EXPECT_EQ(m_backend.GetMoveCount(Hwnd()), r.moves);
        if (r.moves > 0) {
            // The window manager owns the press: the kit holds no capture and the caption no press.
            EXPECT_EQ(m_host->GetCapture(), 0u);
            EXPECT_FALSE(cap->IsPressed());
        }
        EXPECT_TRUE(m_backend.LButtonUp(Hwnd(), r.moveX, r.moveY));
        EXPECT_FALSE(cap->IsPressed());
        EXPECT_EQ(m_host->GetCapture(), 0u);
        EXPECT_EQ(m_backend.GetMoveCount(Hwnd()), r.moves);
        // A plain move afterwards begins nothing.
        EXPECT_TRUE(m_backend.MouseMove(Hwnd(), 100, 10));
        EXPECT_EQ(m_backend.GetMoveCount(Hwnd()), r.moves);
        m_host.reset();
    }
}

// 185,15 lies on close, so the click fires close's command, and the double click there neither
// maximises nor starts a move.
TEST_F(CaptionTest, ChildrenOfTheCaptionKeepTheirClicks) {
    SEventLogHost& host = MakeHost(CaptionLayout(true));
    EXPECT_TRUE(m_backend.Click(Hwnd(), 185, 15));
    EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{L"close:" + std::to_wstring(EVT_CMD)});
    EXPECT_TRUE(m_backend.DoubleClick(Hwnd(), 185, 15));
    EXPECT_FALSE(m_backend.IsNativeMaximized(Hwnd()));
    EXPECT_EQ(m_backend.GetMoveCount(Hwnd()), 0);
}

TEST_F(CaptionTest, ADoubleClickTogglesMaximiseUnlessTheHostIsFixedInSize) {
    for (bool resizable : {true, false}) {
        SCOPED_TRACE(resizable ? "resizable" : "fixed");
        // The work area is set before the host is made, so a maximised resizable host fills
        // exactly 0,0,800,600; the second double click brings back the rect captured before.
        m_backend.SetWorkArea(CRect(0, 0, 800, 600));
        MakeHost(CaptionLayout(resizable));
        const CRect before = m_host->GetNativeRect();
        EXPECT_TRUE(m_backend.DoubleClick(Hwnd(), 50, 10));
        EXPECT_EQ(m_backend.IsNativeMaximized(Hwnd()), resizable);
        EXPECT_EQ(m_host->GetNativeRect(), resizable ? CRect(0, 0, 800, 600) : before);
        EXPECT_EQ(m_backend.GetMoveCount(Hwnd()), 0);
        EXPECT_TRUE(m_backend.DoubleClick(Hwnd(), 50, 10));
        EXPECT_FALSE(m_backend.IsNativeMaximized(Hwnd()));
        EXPECT_EQ(m_host->GetNativeRect(), before);
        // Called directly, ToggleMaximize returns true only for the resizable host, matching
        // whether the double clicks had any effect.
        EXPECT_EQ(Find<SCaption>(L"cap")->ToggleMaximize(), resizable);
        m_host.reset();
    }
}

// A caption whose gesture handlers a derived control replaced: it drags itself.
class SSelfDragCaption : public SCaption {
    SOUI_CLASS_NAME(SSelfDragCaption, SCaption, L"selfdragcaption")

public:
    std::vector<std::string> seen;

protected:
    // Records the press point as the drag origin and takes capture so the following moves come to
    // this control.
    void OnLButtonDown(CPoint pt) override {
        seen.push_back("down");
        m_last = pt;
        SetCapture();
    }
    void OnMouseMove(CPoint pt) override {
        // m_last is empty unless a press is held, so the hover move before the press is neither
        // logged nor applied.
        if (!m_last)
            return;
        seen.push_back("move");
        CRect rc = GetWindowRect();
        // Shifts by the pointer's travel since the last event: 10,10 to 40,25 moves the box 30
        // right and 15 down, so 0,0,50,30 becomes 30,15,80,45.
        rc.OffsetRect(pt.x - m_last->x, pt.y - m_last->y);
        Move(rc);
        m_last = pt;
    }
    void OnLButtonUp(CPoint) override {
        seen.push_back("up");
        m_last.reset();
        ReleaseCapture();
    }
    void OnLButtonDblClk(CPoint) override { seen.push_back("dblclk"); }

private:
    // Point of the last press or move while the button is held; empty between gestures.
    std::optional<CPoint> m_last;
};

TEST_F(CaptionTest, ADerivedControlReplacesTheGestureHandlers) {
    m_app.RegisterWindowClass<SSelfDragCaption>();
    MakeHost(R"(<SOUI size="200,100"><root>
        <selfdragcaption name="cap" pos="0,0,50,30"/></root></SOUI>)");
    auto* cap = Find<SSelfDragCaption>(L"cap");
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(m_backend.MouseMove(Hwnd(), 10, 10));
    EXPECT_TRUE(m_backend.LButtonDown(Hwnd(), 10, 10));
    EXPECT_TRUE(m_backend.MouseMove(Hwnd(), 40, 25));
    EXPECT_TRUE(m_backend.LButtonUp(Hwnd(), 40, 25));
    EXPECT_TRUE(m_backend.DoubleClick(Hwnd(), 40, 25));
    EXPECT_EQ(cap->GetWindowRect(), CRect(30, 15, 80, 45));
    EXPECT_EQ(m_backend.GetMoveCount(Hwnd()), 0);
    EXPECT_FALSE(m_backend.IsNativeMaximized(Hwnd()));
    // The drag gave down, move, up; the backend's double click then arrives as down, up, dblclk,
    // up, and neither a native move nor maximise happened.
    EXPECT_EQ(cap->seen, (std::vector<std::string>{"down", "move", "up", "down", "up", "dblclk", "up"}));
}

}  // namespace
}  // namespace SOUI
