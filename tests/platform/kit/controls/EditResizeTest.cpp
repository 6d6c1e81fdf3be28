// A multi-line edit box scrolled through a long text and then resized, as
// a window's corner dragged outwards or inwards resizes it: the scroll stays
// inside the text and the view keeps showing text.
#include <string>

#include "platform/kit/controls/SEdit.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

class EditResizeTest : public ControlTest {
protected:
    // Pixels darker than mid-grey inside the rectangle of the window as painted now: the text.
    int TextPixels(const CRect& rect) {
        m_host->Paint();
        BitmapPtr shot = m_backend.Capture(Hwnd());
        if (!shot)
            return 0;
        int dark = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const uint32_t p = shot->GetPixel(x, y);
                dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
            }
        return dark;
    }
};

TEST_F(EditResizeTest, AResizedBoxScrolledToItsEndKeepsItsTextInView) {
    MakeHost(R"(<SOUI size="640,480"><root colorBkgnd="#FFFFFF">
        <edit name="ed" pos="10,10,210,130" multiLines="1" wordWrap="1" vscrollBar="1" colorText="#000000"/>
      </root></SOUI>)");
    auto* edit = Find<SEdit>(L"ed");
    ASSERT_NE(edit, nullptr);
    std::wstring text;
    while (text.size() < 5000)
        text += L"今天天气很好，我们一起去公园散步。";
    text.resize(5000);
    edit->SetWindowText(text);
    const CRect start(10, 10, 210, 130);
    struct Row {
        const char* what;
        CRect box;
        bool fromEnd;  // the view at the text's end before the resize, else in its middle
    } rows[] = {
        {"widened", CRect(10, 10, 610, 130), true},
        {"widened a little", CRect(10, 10, 260, 130), true},
        {"made taller", CRect(10, 10, 210, 460), true},
        {"wider and taller", CRect(10, 10, 630, 470), true},
        {"narrowed", CRect(10, 10, 110, 130), true},
        {"made shorter", CRect(10, 10, 210, 70), true},
        // Away from the end the line at the view's top stays: the view stays inside the text.
        {"widened in the middle", CRect(10, 10, 610, 130), false},
        {"narrowed in the middle", CRect(10, 10, 110, 130), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        edit->Move(start);
        // The caret at the end or in the middle: the view scrolls down to it.
        const int caret = row.fromEnd ? 5000 : 2500;
        edit->SetSel(caret, caret);
        m_host->Paint();
        ASSERT_GT(edit->GetScrollY(), 0);
        ASSERT_EQ(edit->GetVerticalBar().GetPos() == edit->GetVerticalBar().GetMaxPos(), row.fromEnd);

        edit->Move(row.box);
        const int afterResize = edit->GetScrollY();
        EXPECT_GE(afterResize, 0);
        const int shown = TextPixels(CRect(row.box.left + 4, row.box.top + 4, row.box.right - 16, row.box.bottom - 4));
        // The resize itself left the scroll inside the text, not only the paint after it.
        const CScrollBarPart& bar = edit->GetVerticalBar();
        EXPECT_LE(afterResize, bar.GetMaxPos());
        EXPECT_EQ(edit->GetScrollY(), afterResize);
        EXPECT_GT(shown, 100) << "the view shows no text";
        if (row.fromEnd) {
            EXPECT_EQ(bar.GetPos(), bar.GetMaxPos());
        } else {
            EXPECT_GT(bar.GetPos(), 0);
            EXPECT_LT(bar.GetPos(), bar.GetMaxPos());
        }
    }
}

TEST_F(EditResizeTest, AOneLineBoxWidenedShowsItsTextAsABoxNeverScrolled) {
    MakeHost(R"(<SOUI size="640,100"><root colorBkgnd="#FFFFFF">
        <edit name="ed" pos="10,10,110,40" colorText="#000000"/>
        <edit name="fresh" pos="10,50,610,80" colorText="#000000"/>
      </root></SOUI>)");
    auto* edit = Find<SEdit>(L"ed");
    auto* fresh = Find<SEdit>(L"fresh");
    ASSERT_TRUE(edit && fresh);
    const std::wstring text = L"the quick brown fox jumps over the lazy dog";
    edit->SetWindowText(text);
    fresh->SetWindowText(text);
    edit->SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));  // shifted left to show the caret
    m_host->Paint();
    edit->Move(CRect(10, 10, 610, 40));
    // The whole line fits now: it shows from its start, as in a box never scrolled.
    m_host->Paint();
    BitmapPtr shot = m_backend.Capture(Hwnd());
    ASSERT_TRUE(shot);
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 12; x < 600; ++x)
            differ += shot->GetPixel(x, 10 + y) != shot->GetPixel(x, 50 + y);
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace SOUI
