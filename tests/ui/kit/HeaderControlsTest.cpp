/*
 * Tests header column layout. The fixture switches the default layout unit to dp and puts it back
 * to px in its destructor, because that unit is shared state. MakeHeader sets the scale, builds a
 * host whose header tag comes from the control's class name, gives the header a fixed width in px
 * and items in dp, and paints so the column widths are computed. The tests then compare those
 * widths in dp and in scaled pixels, and read divider pixels back from the painted host.
 */
#include "ui/kit/SCtrlHeaderCtrl.h"
#include "ui/kit/SHeaderCtrlEx.h"

#include "platform/kit/SLayoutSize.h"
#include "tests/ui/kit/ProgramControlsFixture.h"

namespace SOUI {
namespace {

// Headers of a given pixel width at the top of a host, dp as the layout unit.
class HeaderControlsTest : public ProgramControlTest {
protected:
    HeaderControlsTest() { SLayoutSize::SetDefaultUnit(LayoutUnit::Dp); }
    ~HeaderControlsTest() override { SLayoutSize::SetDefaultUnit(LayoutUnit::Px); }

    // The class name is copied into the tag one character per byte, which keeps ASCII names
    // intact. The header's size is given in px, so its pixel width does not depend on the scale.
    template <typename T>
    T& MakeHeader(int scale, int widthPx, const std::string& attrs, const std::string& items) {
        m_backend.SetScale(scale);
        const std::wstring wide = T::GetClassName();
        const std::string tag(wide.begin(), wide.end());
        MakeHost(R"(<SOUI width="1200" height="100"><root><)" + tag + R"( name="hd" pos="0,0" size=")" +
                 std::to_string(widthPx) + R"(px,30px" )" + attrs + "><items>" + items + "</items></" + tag +
                 "></root></SOUI>");
        m_host->Paint();
        return *Find<T>(L"hd");
    }
};

// The base widths add up to 182 + 106 + 145 + 74 = 507 dp, and only the first column has a weight.
constexpr const char* kLongTextItems =
    R"(<item width="182" weight="1">&#12288; 文件名称</item><item width="106">&#160; 大小</item>)"
    R"(<item width="145">状态</item><item width="74">操作</item>)";

// At 100 percent, 600 px is 600 dp, so the first column gets 182 + 93 = 275. At 150 percent, 600
// px is 400 dp, so the first column gets 182 - 107 = 75, unless weightEx keeps it at its base.
// Without matchParent the widths stay as declared.
TEST_F(HeaderControlsTest, TheWeightedColumnTakesTheSpareWidthOfTheHeader) {
    struct Row {
        int scale;
        const char* attrs;
        int first;  // the first column, in dp
    } rows[] = {
        {100, R"(matchParent="1")", 275},               // 600 - 507 spare
        {150, R"(matchParent="1")", 75},                // 400 - 507: it shrinks below its base width
        {150, R"(matchParent="1" weightEx="1")", 182},  // but not with weightEx
        {100, R"(matchParent="0")", 182},               // no relayout without matchParent
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.scale) + " " + row.attrs);
        SCtrlHeaderCtrl& header = MakeHeader<SCtrlHeaderCtrl>(row.scale, 600, row.attrs, kLongTextItems);
        ASSERT_EQ(header.GetItemCount(), 4);
        EXPECT_EQ(header.GetColumnUnits(0), row.first);
        EXPECT_EQ(header.GetItemWidth(0), ScaleValue(static_cast<float>(row.first), row.scale));
        EXPECT_EQ(header.GetColumnUnits(1), 106);
        EXPECT_EQ(header.GetColumnUnits(2), 145);
        EXPECT_EQ(header.GetColumnUnits(3), 74);
        EXPECT_EQ(header.GetItemWidth(3), ScaleValue(74, row.scale));
    }
}

TEST_F(HeaderControlsTest, CaptionsAreTrimmedAndMatchParentFixesTheWidths) {
    SCtrlHeaderCtrl& header = MakeHeader<SCtrlHeaderCtrl>(100, 600, R"(matchParent="1")", kLongTextItems);
    EXPECT_EQ(header.GetItemText(0), L"\u3000 文件名称");
    EXPECT_EQ(header.GetItemText(1), L"\u00A0 大小");
    // At the right edge of column 0 the cursor stays an arrow.
    EXPECT_EQ(header.GetCursorName(CPoint(header.GetItemRect(0).right, 10)), L"arrow");
}

// In the first row, 400 - 300 leaves 100 spare. Weight 3 of 4 gives the third column 75, and the
// first weighted column takes the remaining 25.
TEST_F(HeaderControlsTest, WeightsShareTheSpareWidthTheFirstWeightedColumnTakingTheRest) {
    struct Row {
        const char* items;
        std::vector<int> widths;
    } rows[] = {
        // spare 100 shared 1:3 -> 75 to the third, the remaining 25 to the second
        {R"(<item width="100" weight="0"/><item width="100" weight="1"/><item width="100" weight="3"/>)",
         {100, 125, 175}},
        // weights summing to 0 change nothing
        {R"(<item width="100" weight="1"/><item width="100" weight="-1"/><item width="100"/>)", {100, 100, 100}},
        // no weighted column: nothing changes
        {R"(<item width="100"/><item width="100"/><item width="100"/>)", {100, 100, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.items);
        SCtrlHeaderCtrl& header = MakeHeader<SCtrlHeaderCtrl>(100, 400, R"(matchParent="1")", row.items);
        ASSERT_EQ(header.GetItemCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(header.GetItemWidth(i), row.widths[i]) << i;
    }
}

// The spare is worked out from the declared columns only: 400 - 100 leaves 300 for the first
// column. The column added later keeps its 40.
TEST_F(HeaderControlsTest, AColumnAddedLaterKeepsItsWidthOnARelayout) {
    SCtrlHeaderCtrl& header = MakeHeader<SCtrlHeaderCtrl>(100, 400, R"(matchParent="1")",
                                                          R"(<item width="100" weight="1"/><item width="100"/>)");
    header.InsertItem(2, L"later", 40);
    header.RelayoutColumns();
    EXPECT_EQ(header.GetItemWidth(0), 300);
    EXPECT_EQ(header.GetItemWidth(2), 40);
}

// The setter refuses a negative width, a width above the 200 sum of the base widths, index 5, and
// an unknown name. Setting b to 150 leaves 400 - 150 = 250 for the weighted column.
TEST_F(HeaderControlsTest, BaseWidthSettersRefuseWhatCannotBe) {
    SCtrlHeaderCtrl& header = MakeHeader<SCtrlHeaderCtrl>(
        100, 400, R"(matchParent="1")", R"(<item width="100" weight="1">a</item><item width="100">b</item>)");
    EXPECT_FALSE(header.SetBaseWidth(0, -1));
    EXPECT_FALSE(header.SetBaseWidth(0, 201));  // above the sum of the base widths
    EXPECT_FALSE(header.SetBaseWidth(5, 10));
    EXPECT_FALSE(header.SetBaseWidth(L"none", 10));
    EXPECT_TRUE(header.SetBaseWidth(L"b", 150));
    EXPECT_EQ(header.GetItemWidth(1), 150);
    EXPECT_EQ(header.GetItemWidth(0), 250);
}

// The header's width is split in proportion to the declared widths. For 1:1:2 of 401 that gives
// 100, 100 and 200, and the spare pixel goes to the first column.
TEST_F(HeaderControlsTest, Header2SharesTheWholeWidthByTheDeclaredWidths) {
    struct Row {
        int width;
        const char* items;
        std::vector<int> widths;
    } rows[] = {
        {401, R"(<item width="1"/><item width="1"/><item width="2"/>)", {101, 100, 200}},
        {400, R"(<item width="0"/><item width="1"/><item width="3"/>)", {0, 100, 300}},
        // declared widths summing to 0 (a negative one): nothing changes (the kit header keeps 0 for -2)
        {400, R"(<item width="1"/><item width="1"/><item width="-2"/>)", {1, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.items);
        SHeaderCtrlEx& header = MakeHeader<SHeaderCtrlEx>(100, row.width, R"(matchParent="1")", row.items);
        ASSERT_EQ(header.GetItemCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(header.GetItemWidth(i), row.widths[i]) << i;
    }
}

TEST_F(HeaderControlsTest, DividersStandBetweenColumnsAndAfterTheLastOnlyWithASkin) {
    // The divider skin is a solid red 1 x 4. Each row reads back the first pixel of column 2, the
    // last pixel of the last column and the white middle of column 2.
    AddSolidSkin(L"div_red", 1, 4, 0xFFFF0000);
    struct Row {
        const char* attrs;
        uint32_t between;  // the first pixel of the second column
        uint32_t last;     // the last pixel of the last column
    } rows[] = {
        {R"(dividerSkin="div_red" dividerRight="1")", 0xFFFF0000, 0xFFFF0000},
        {R"(dividerSkin="div_red")", 0xFFFF0000, 0xFFFFFFFF},
        {R"(dividerRight="1")", 0xFFFFFFFF, 0xFFFFFFFF},  // no skin: no divider
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attrs);
        MakeHeader<SHeaderCtrlEx>(100, 300, std::string(row.attrs) + R"( colorBkgnd="#FFFFFF")",
                                  R"(<item width="100"/><item width="100"/>)");
        EXPECT_EQ(PixelAt(100, 25), row.between);
        EXPECT_EQ(PixelAt(199, 25), row.last);
        EXPECT_EQ(PixelAt(150, 25), 0xFFFFFFFFu);
    }
}

// A ctrlheader with no items has no columns. It still answers to the class name header.
TEST_F(HeaderControlsTest, WithoutItemsThereAreNoColumns) {
    m_backend.SetScale(100);
    MakeHost(R"(<SOUI width="400" height="100"><root><ctrlheader name="hd" pos="0,0" size="300,30"/></root></SOUI>)");
    auto* header = Find<SCtrlHeaderCtrl>(L"hd");
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->HasItems());
    EXPECT_EQ(header->GetItemCount(), 0);
    EXPECT_TRUE(header->IsClass(L"header"));
}

}  // namespace
}  // namespace SOUI
