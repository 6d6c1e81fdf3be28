/*
 * Tests SHeaderCtrl with three items of 100, 80 and 120 px and item swapping on. Simulated
 * presses, moves and releases click titles, drag edges to resize and drag titles to swap.
 * HeaderLog records the events these produce, and each row also checks widths and the first title;
 * item insert, delete, data, rectangle and the fixWidth attribute are checked after the drags.
 */
#include "platform/kit/controls/SHeaderCtrl.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

const char kLayout[] = R"(<SOUI size="400,100"><root colorBkgnd="#FFFFFF">
    <header name="hdr" pos="0,0,400,30" itemSwapEnable="1">
      <items><item width="100" text="名称"/><item width="80" text="时长"/><item width="120">状态</item></items>
    </header>
  </root></SOUI>)";

// Each event is logged as text with its key field, so a row can compare the exact sequence.
struct HeaderLog {
    std::vector<std::wstring> seen;
    bool On(EventArgs* e) {
        switch (e->id) {
        case EVT_HEADER_CLICK:
            seen.push_back(L"click " + std::to_wstring(static_cast<EventHeaderClick*>(e)->iItem));
            break;
        case EVT_HEADER_ITEMCHANGING:
            seen.push_back(L"changing " + std::to_wstring(static_cast<EventHeaderItemChanging*>(e)->nWidth));
            break;
        case EVT_HEADER_ITEMCHANGED:
            seen.push_back(L"changed " + std::to_wstring(static_cast<EventHeaderItemChanged*>(e)->nWidth));
            break;
        case EVT_HEADER_ITEMSWAP: {
            auto* s = static_cast<EventHeaderItemSwap*>(e);
            seen.push_back(L"swap " + std::to_wstring(s->iOldIndex) + L"," + std::to_wstring(s->iNewIndex));
            break;
        }
        }
        return true;
    }
};

// Rows build on each other. A press at 99 dragged to 130 gives 131, so the 1 px offset from the
// edge is kept. Dragging the edge, now at 131, to 0 stops at 8. A press at 40, now inside item 1
// (8..88), dragged to 3 swaps it before item 0. A press whose release lands past the items reports
// nothing.
TEST_F(ControlTest, HeaderClicksResizesAndSwaps) {
    MakeHost(kLayout);
    SHeaderCtrl* hdr = Find<SHeaderCtrl>(L"hdr");
    ASSERT_EQ(hdr->GetItemCount(), 3);
    EXPECT_EQ(hdr->GetItemText(2), L"状态");
    EXPECT_EQ(hdr->GetTotalWidth(), 300);
    HeaderLog log;
    for (int id : {EVT_HEADER_CLICK, EVT_HEADER_ITEMCHANGING, EVT_HEADER_ITEMCHANGED, EVT_HEADER_ITEMSWAP})
        hdr->SubscribeEvent(id, Subscriber(&HeaderLog::On, &log));
    EXPECT_EQ(hdr->GetCursorName(CPoint(101, 10)), L"sizewe");
    struct Row {
        const char* what;
        int down, move, up;
        std::vector<std::wstring> events;
        int width0, width1;
        const wchar_t* first;
    } rows[] = {
        {"click a title", 50, 50, 50, {L"click 0"}, 100, 80, L"名称"},
        {"drag the first edge", 99, 130, 130, {L"changing 131", L"changed 131"}, 131, 80, L"名称"},
        {"no narrower than the least", 129, 0, 0, {L"changing 8", L"changed 8"}, 8, 80, L"名称"},
        {"drag a title onto another swaps", 40, 40, 3, {L"swap 1,0"}, 80, 8, L"时长"},
        {"press and leave the header", 30, 390, 390, {}, 80, 8, L"时长"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.seen.clear();
        m_backend.MouseMove(Hwnd(), r.down, 10);
        m_backend.LButtonDown(Hwnd(), r.down, 10);
        m_backend.MouseMove(Hwnd(), r.move, 10);
        m_backend.LButtonUp(Hwnd(), r.up, 10);
        EXPECT_EQ(log.seen, r.events);
        EXPECT_EQ(hdr->GetItemWidth(0), r.width0);
        EXPECT_EQ(hdr->GetItemWidth(1), r.width1);
        EXPECT_EQ(hdr->GetItemText(0), r.first);
    }
    // Index 9 is past the end and fails. The item inserted at 3 starts after 80 + 8 + 120 = 208.
    // After item 0 is deleted, the first edge sits at 8, where fixWidth shows the plain arrow
    // instead of the sizing cursor.
    EXPECT_EQ(hdr->InsertItem(9, L"x", 10), -1);
    EXPECT_EQ(hdr->InsertItem(3, L"大小", 60, 5), 3);
    EXPECT_EQ(hdr->GetItemData(3), 5);
    EXPECT_EQ(hdr->GetItemRect(3), CRect(208, 0, 268, 30));
    EXPECT_TRUE(hdr->DeleteItem(0));
    EXPECT_FALSE(hdr->SetItemWidth(7, 10));
    hdr->SetAttribute(L"fixWidth", L"1");
    EXPECT_EQ(hdr->GetCursorName(CPoint(8, 10)), L"arrow");
}

}  // namespace
}  // namespace SOUI
