// The multi-column list with its header and the program's list skins,
// painted headless at 100 and 150 percent and compared with its reference
// pictures.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include "tests/ui/kit/McTestAdapter.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "ui/kit/SMCListViewEx.h"

namespace SOUI {
namespace {

class MCListViewExPictureTest : public ProgramFolderTest {
protected:
    // Reads the program's resources from the folder TVC_UI_KIT_PROGRAM_RESOURCES names, so the
    // layout can use its skins such as list_divider and list_scrollbar.
    MCListViewExPictureTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {}
};

TEST_F(MCListViewExPictureTest, AListWithAHeaderASelectedRowAndAScrollBar) {
    // A 420 x 240 window with 12 pixels of padding holds the list, a two-column fixed-width header
    // and 40-pixel rows.
    AddResource(L"LAYOUT", L"list", R"(<SOUI size="420,240" title="list">
  <root colorBkgnd="#F7F9FC" padding="12,12,12,12">
    <mclistviewex name="lv" pos="0,0,-0,-0" colorBkgnd="#ffffff" headerHeight="38" dividerSkin="list_divider"
                  sbSkin="list_scrollbar" sbWidth="8" canSwapItem="0" wantTab="0">
      <ctrlheader align="left" matchParent="1" sortHeader="0" colorText="#7B7B7B" font="size:14"
                  itemSwapEnable="0" fixWidth="1" itemSkin="list_icon_head">
        <items><item width="182" weight="1">&#12288; 文件名称</item><item width="106">&#160; &#160; 大小</item></items>
      </ctrlheader>
      <template itemHeight="40" colorHover="#F2F2F2" colorSelected="#EAF2FD">
        <text name="col0" pos="0,0,-0,-0" colorText="#333333" padding="16,0,8,0"/>
        <text name="col1" pos="0,0,-0,-0" colorText="#7B7B7B" padding="16,0,8,0"/>
      </template>
    </mclistviewex>
  </root>
</SOUI>)");
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        // The scale is set before the host is created, so its layout and painting both use it.
        m_backend.SetScale(scale);
        SHostWnd host(L"LAYOUT:list");
        ASSERT_NE(host.Create(), nullptr);
        McTestAdapter adapter(8);
        auto* list = host.FindChildByName2<SMCListViewEx>(L"lv");
        ASSERT_NE(list, nullptr);
        host.ShowWindow(SW_SHOW);
        // Painted once empty, then again after an eight-row adapter is attached and row 1
        // selected, so the picture shows the selected row.
        host.Paint();
        ASSERT_TRUE(list->SetAdapter(&adapter));
        list->SetSel(1, false);
        host.Paint();
        // Compared with the reference mclistviewex_100 or mclistviewex_150.
        CheckAgainstReference(*m_backend.Capture(host.GetHwnd()), "mclistviewex_" + std::to_string(scale));
        // The adapter is declared after the host, so it is destroyed first; detaching it here
        // keeps the list from holding a destroyed adapter.
        list->SetAdapter(nullptr);
    }
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
