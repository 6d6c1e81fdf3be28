// The standard controls' attribute tables: each name with a well-formed and
// a malformed value, and the rows name exactly the control's own table.
#include "platform/kit/controls/SButton.h"
#include "platform/kit/controls/SComboBox.h"
#include "platform/kit/controls/SHeaderCtrl.h"
#include "platform/kit/controls/SIconWnd.h"
#include "platform/kit/controls/SImageWnd.h"
#include "platform/kit/controls/SLink.h"
#include "platform/kit/controls/SListBox.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/kit/controls/SRadioBox.h"
#include "platform/kit/controls/SScrollBar.h"
#include "platform/kit/controls/SScrollView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/kit/controls/STileView.h"
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Each row gives an attribute name, a well-formed value, the result that value must return, and a
// malformed value that is expected to fail; a null malformed value leaves the row with nothing
// malformed to try. The radius row, for example, takes 4 with S_OK and must fail on -1.
constexpr AttrRow kButtonRows[] = {
    {L"radius", L"4", S_OK, L"-1"},
    {L"primary", L"1", S_OK, nullptr},
};

// The src row passes an empty value as its well-formed one and a file name that is not a resource
// as its malformed one; the skin rows of the other tables follow the same pattern.
constexpr AttrRow kImageRows[] = {
    {L"iconindex", L"2", S_OK, L"-1"},
    {L"src", L"", S_OK, L"nosuch.png"},
    {L"keepaspect", L"1", S_OK, nullptr},
};

constexpr AttrRow kIconRows[] = {
    {L"src", L"", S_OK, L"nosuch.png"},
};

// The colour rows pass #112233 as well formed and the short #12 as malformed, and the cursel row
// accepts -1 while -2 must fail.
constexpr AttrRow kListBoxRows[] = {
    {L"itemheight", L"20", S_OK, L"-1"},
    {L"textindent", L"4dp", S_OK, L"-1"},
    {L"sbwidth", L"12", S_OK, L"x"},
    {L"itemskin", L"", S_OK, L"nosuchskin"},
    {L"iconskin", L"", S_OK, L"nosuchskin"},
    {L"sbskin", L"", S_OK, L"nosuchskin"},
    {L"coloritembkgnd", L"#112233", S_OK, L"#12"},
    {L"coloritemhoverbkgnd", L"#112233", S_OK, L"#12"},
    {L"coloritemselbkgnd", L"#112233", S_OK, L"#12"},
    {L"colortextsel", L"#112233", S_OK, L"#12"},
    {L"cursel", L"-1", S_OK, L"-2"},
};

// Here cursel takes 0 and -1 must fail, unlike the list box rows, where -1 is the accepted value.
constexpr AttrRow kTabRows[] = {
    {L"cursel", L"0", S_OK, L"-1"},
    {L"tabheight", L"30", S_OK, L"-1"},
    {L"tabwidth", L"80", S_OK, L"x"},
    {L"tabinterval", L"2", S_OK, L"-1"},
    {L"tabalign", L"left", S_OK, L"middle"},
    {L"tabskin", L"", S_OK, L"nosuchskin"},
    {L"colortextsel", L"#112233", S_OK, L"#12"},
};

constexpr AttrRow kTabPageRows[] = {
    {L"title", L"page", S_OK, nullptr},
};

// Two rows share each source line; viewsize takes the pair 100,200 and fails on the single number
// 100, while layout fails on grid and gravity on nowhere.
constexpr AttrRow kScrollViewRows[] = {
    {L"viewsize", L"100,200", S_OK, L"100"}, {L"sbskin", L"", S_OK, L"nosuchskin"},
    {L"sbwidth", L"12", S_OK, L"-1"},        {L"sbvisible", L"1", S_OK, nullptr},
    {L"scrollstep", L"20", S_OK, L"-1"},     {L"layout", L"horizontal", S_OK, L"grid"},
    {L"gravity", L"end", S_OK, L"nowhere"},  {L"interval", L"4", S_OK, L"-1"},
};

// The rows that expect S_FALSE carry no malformed value, so only their accepted value is checked.
constexpr AttrRow kComboRows[] = {
    {L"dropheight", L"200", S_OK, L"-1"},
    {L"dropdownmaxwidth", L"200", S_OK, L"-1"},
    {L"dropdwonmaxwidth", L"200", S_OK, L"x"},
    {L"dropdownwrapcontent", L"1", S_FALSE, nullptr},
    {L"dropdwonwrapcontent", L"0", S_FALSE, nullptr},
    {L"cursel", L"-1", S_OK, L"-2"},
    {L"dropdown", L"1", S_FALSE, nullptr},
};

constexpr AttrRow kRadioRows[] = {
    {L"group", L"g", S_FALSE, nullptr},
};

constexpr AttrRow kLinkRows[] = {
    {L"href", L"http://127.0.0.1/", S_FALSE, nullptr},
    {L"url", L"http://127.0.0.1/", S_FALSE, nullptr},
};

// The min, max and value rows fail on the non-number x, while vertical and showpercent take 1 and
// have no malformed value.
constexpr AttrRow kProgressRows[] = {
    {L"min", L"0", S_OK, L"x"},
    {L"max", L"100", S_OK, L"x"},
    {L"value", L"50", S_OK, L"x"},
    {L"vertical", L"1", S_OK, nullptr},
    {L"showpercent", L"1", S_OK, nullptr},
    {L"bkgndskin", L"", S_OK, L"nosuchskin"},
    {L"posskin", L"", S_OK, L"nosuchskin"},
    {L"colorbar", L"#112233", S_OK, L"#12"},
};

constexpr AttrRow kSliderRows[] = {
    {L"thumbskin", L"", S_OK, L"nosuchskin"},
    {L"thumbsize", L"10", S_OK, L"-1"},
    {L"railsize", L"4", S_OK, L"-1"},
};

// Several rows share a source line; max and page fail on -1, while value fails on x.
constexpr AttrRow kScrollBarRows[] = {
    {L"vertical", L"1", S_OK, nullptr}, {L"max", L"100", S_OK, L"-1"},      {L"page", L"10", S_OK, L"-1"},
    {L"value", L"5", S_OK, L"x"},       {L"autohide", L"1", S_OK, nullptr},
};

constexpr AttrRow kListViewRows[] = {
    {L"itemheight", L"20", S_OK, L"-1"},
    {L"sbwidth", L"12", S_OK, L"-1"},
    {L"colorselbkgnd", L"#112233", S_OK, L"#12"},
};

// 80 passes and 0 is the malformed item width.
constexpr AttrRow kTileRows[] = {
    {L"itemwidth", L"80", S_OK, L"0"},
};

// fixwidth and itemswapenable return S_FALSE for their value, while itemskin returns S_OK.
constexpr AttrRow kHeaderRows[] = {
    {L"fixwidth", L"1", S_FALSE, nullptr},
    {L"itemswapenable", L"1", S_FALSE, nullptr},
    {L"itemskin", L"", S_OK, L"nosuchskin"},
};

using ControlAttributeTablesTest = ControlTest;

// Each test makes one control with MakeKitObject and hands it to ExpectAttrTable, together with
// the class whose table the rows must match.
TEST_F(ControlAttributeTablesTest, Button) { ExpectAttrTable<SButton>(*MakeKitObject<SButton>(), kButtonRows); }
TEST_F(ControlAttributeTablesTest, Image) { ExpectAttrTable<SImageWnd>(*MakeKitObject<SImageWnd>(), kImageRows); }
TEST_F(ControlAttributeTablesTest, Icon) { ExpectAttrTable<SIconWnd>(*MakeKitObject<SIconWnd>(), kIconRows); }
TEST_F(ControlAttributeTablesTest, ListBox) { ExpectAttrTable<SListBox>(*MakeKitObject<SListBox>(), kListBoxRows); }
TEST_F(ControlAttributeTablesTest, Tab) { ExpectAttrTable<STabCtrl>(*MakeKitObject<STabCtrl>(), kTabRows); }
TEST_F(ControlAttributeTablesTest, TabPage) { ExpectAttrTable<STabPage>(*MakeKitObject<STabPage>(), kTabPageRows); }
TEST_F(ControlAttributeTablesTest, ScrollView) {
    ExpectAttrTable<SScrollView>(*MakeKitObject<SScrollView>(), kScrollViewRows);
}
// The rows are checked against SComboBase, the class named as the template argument, while the
// object made is an SComboBox.
TEST_F(ControlAttributeTablesTest, ComboBox) { ExpectAttrTable<SComboBase>(*MakeKitObject<SComboBox>(), kComboRows); }
TEST_F(ControlAttributeTablesTest, RadioBox) { ExpectAttrTable<SRadioBox>(*MakeKitObject<SRadioBox>(), kRadioRows); }
TEST_F(ControlAttributeTablesTest, Link) { ExpectAttrTable<SLink>(*MakeKitObject<SLink>(), kLinkRows); }
TEST_F(ControlAttributeTablesTest, Progress) { ExpectAttrTable<SProgress>(*MakeKitObject<SProgress>(), kProgressRows); }
TEST_F(ControlAttributeTablesTest, Slider) { ExpectAttrTable<SSliderBar>(*MakeKitObject<SSliderBar>(), kSliderRows); }
TEST_F(ControlAttributeTablesTest, ScrollBar) {
    ExpectAttrTable<SScrollBar>(*MakeKitObject<SScrollBar>(), kScrollBarRows);
}
TEST_F(ControlAttributeTablesTest, ListView) { ExpectAttrTable<SListView>(*MakeKitObject<SListView>(), kListViewRows); }
TEST_F(ControlAttributeTablesTest, TileView) { ExpectAttrTable<STileView>(*MakeKitObject<STileView>(), kTileRows); }
TEST_F(ControlAttributeTablesTest, Header) { ExpectAttrTable<SHeaderCtrl>(*MakeKitObject<SHeaderCtrl>(), kHeaderRows); }

}  // namespace
}  // namespace SOUI
