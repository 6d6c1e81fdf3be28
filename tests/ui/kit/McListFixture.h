#pragma once

#include <memory>
#include <string>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/controls/SItemPanel.h"
#include "tests/ui/kit/McTestAdapter.h"
#include "tests/ui/kit/ProgramControlsFixture.h"
#include "ui/kit/SMCListViewEx.h"

namespace SOUI {

// A multi-column list "lv" at (0, top) of a 600 x 500 host: 500 pixels
// wide, a 30-pixel header of two columns, rows 29 pixels high with a
// 1-pixel divider (a row every 30 pixels), 10-pixel bars, and an adapter
// of `rows` rows set on it.
class McListTest : public ProgramControlTest {
protected:
    static constexpr int kHeader = 30;
    static constexpr int kSpan = 30;

    SMCListViewEx& MakeList(int rows, int height, const std::string& attrs = "", int top = 0,
                            const std::string& extraCells = "") {
        MakeHost(R"(<SOUI width="600" height="500"><root colorBkgnd="#FFFFFF">
  <mclistviewex name="lv" pos="0,)" +
                 std::to_string(top) + R"(" size="500,)" + std::to_string(height) +
                 R"(" headerHeight="30" dividerSize="1" sbWidth="10" scrollSpeed="30" )" + attrs + R"(>
    <ctrlheader name="hd" matchParent="1"><items><item width="300" weight="1">name</item><item width="100">size</item></items></ctrlheader>
    <template itemHeight="29" colorHover="#F2F2F2" colorSelected="#E0E8F8">
      <text name="col0" pos="0,0,-0,-0"/><text name="col1" pos="0,0,-0,-0"/>
      <window name="mark" pos="5,5" size="10,10"/>)" +
                 extraCells + R"(
    </template>
  </mclistviewex>
</root></SOUI>)");
        m_list = Find<SMCListViewEx>(L"lv");
        m_adapter = std::make_unique<McTestAdapter>(rows);
        EXPECT_TRUE(m_list->SetAdapter(m_adapter.get()));
        m_host->Paint();
        m_top = top;
        return *m_list;
    }
    ~McListTest() override {
        if (m_list)
            m_list->SetAdapter(nullptr);
    }
    // The middle of a visible row (host pixels), or of its upper or lower quarter.
    int RowY(int row, int quarter = 2) const {
        return m_top + kHeader + row * kSpan - m_list->GetScrollPos(true) + 29 * quarter / 4;
    }
    // A mouse message with the keys held, as the display back end sends it.
    void SendMouse(UINT msg, WPARAM keys, int x, int y) { ::SendMessageW(Hwnd(), msg, keys, MakePointParam(x, y)); }

    SMCListViewEx* m_list = nullptr;
    std::unique_ptr<McTestAdapter> m_adapter;
    int m_top = 0;
};

}  // namespace SOUI
