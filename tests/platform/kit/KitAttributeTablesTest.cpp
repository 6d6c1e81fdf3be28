// The skins', the host's and the object's attribute tables: each name with a well-formed
// and a malformed value, and the rows name exactly the class's own table.
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/SSkinImgFrame.h"
#include "platform/kit/SSkinImgList.h"
#include "platform/kit/SSkinMenuItem.h"
#include "platform/kit/SSkinShadow.h"
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Each row holds an attribute name, a well-formed value, an expected HRESULT and a malformed
// value. A null last field, as for name here, gives the row no malformed value. Both SObject rows
// expect S_FALSE.
constexpr AttrRow kObjectRows[] = {
    {L"name", L"box", S_FALSE, nullptr},
    {L"id", L"12", S_FALSE, L"nosuchid"},
};

// The base's entries, through a colour skin.
constexpr AttrRow kSkinRows[] = {
    {L"alpha", L"128", S_OK, L"256"},
    {L"scale", L"150", S_OK, L"99"},
};

// Each state colour appears under two names, bare and color-prefixed, and both must be in
// SSkinColorRect's own table. The malformed values are a too-short colour, a width of 101, three
// radius parts where two are valid, and a negative corner size.
constexpr AttrRow kColorRectRows[] = {
    {L"normal", L"#112233", S_OK, L"#12"},   {L"colornormal", L"#112233", S_OK, L"#12"},
    {L"hover", L"#112233", S_OK, L"#12"},    {L"colorhover", L"#112233", S_OK, L"#12"},
    {L"pushdown", L"#112233", S_OK, L"#12"}, {L"colorpushdown", L"#112233", S_OK, L"#12"},
    {L"disable", L"#112233", S_OK, L"#12"},  {L"colordisable", L"#112233", S_OK, L"#12"},
    {L"border", L"#112233", S_OK, L"#12"},   {L"borderwidth", L"2", S_OK, L"101"},
    {L"radius", L"4,6", S_OK, L"1,2,3"},     {L"cornersize", L"4", S_OK, L"-1"},
};

// The malformed src names a resource that is never added. The ImgList test adds PNG:img first, so
// the well-formed one resolves.
constexpr AttrRow kImgListRows[] = {
    {L"src", L"PNG:img", S_OK, L"PNG:nosuch"}, {L"states", L"4", S_OK, L"65"},
    {L"vertical", L"1", S_OK, nullptr},        {L"tile", L"1", S_OK, nullptr},
    {L"filterlevel", L"high", S_OK, L"4"},
};

constexpr AttrRow kImgFrameRows[] = {
    {L"margin", L"1,2,3,4", S_OK, L"1,2,3"},
};

constexpr AttrRow kShadowRows[] = {
    {L"color", L"#112233", S_OK, L"#12"},
    {L"colorbkgnd", L"#112233", S_OK, L"#12"},
    {L"size", L"10", S_OK, L"201"},
    {L"radius", L"4", S_OK, L"-1"},
};

constexpr AttrRow kMenuItemRows[] = {
    {L"colornormal", L"#112233", S_OK, L"#12"},  {L"colorhover", L"#112233", S_OK, L"#12"},
    {L"colordisable", L"#112233", S_OK, L"#12"}, {L"colorsep", L"#112233", S_OK, L"#12"},
    {L"sepheight", L"1", S_OK, L"101"},          {L"radius", L"4", S_OK, L"-1"},
};

// The title and the window flags expect S_FALSE, while width, height and size expect S_OK. Minsize
// needs two parts and margin takes one, which is why "100" and "1,2" are their malformed values.
constexpr AttrRow kHostRows[] = {
    {L"title", L"t", S_FALSE, nullptr},
    {L"minsize", L"100,50", S_FALSE, L"100"},
    {L"margin", L"4", S_FALSE, L"1,2"},
    {L"translucent", L"1", S_FALSE, nullptr},
    {L"toolwindow", L"1", S_FALSE, nullptr},
    {L"noactivate", L"1", S_FALSE, nullptr},
    {L"appmainwnd", L"1", S_FALSE, nullptr},
    {L"resizable", L"1", S_FALSE, nullptr},
    {L"sendwheel2hover", L"1", S_FALSE, nullptr},
    {L"width", L"100", S_OK, L"x"},
    {L"height", L"100", S_OK, L"x"},
    {L"size", L"100,50", S_OK, L"10"},
};

using KitAttributeTablesTest = ControlTest;

TEST_F(KitAttributeTablesTest, Object) { ExpectAttrTable<SObject>(*MakeKitObject<SWindow>(), kObjectRows); }
// The template argument picks whose table is compared, so the base skin's entries are checked on a
// concrete colour skin.
TEST_F(KitAttributeTablesTest, Skin) { ExpectAttrTable<SSkinObjBase>(*MakeKitObject<SSkinColorRect>(), kSkinRows); }
TEST_F(KitAttributeTablesTest, ColorRect) {
    ExpectAttrTable<SSkinColorRect>(*MakeKitObject<SSkinColorRect>(), kColorRectRows);
}
TEST_F(KitAttributeTablesTest, ImgList) {
    AddResource(L"PNG", L"img", MakeSolidPng(8, 8, 0xFF102030));
    ExpectAttrTable<SSkinImgList>(*MakeKitObject<SSkinImgList>(), kImgListRows);
}
TEST_F(KitAttributeTablesTest, ImgFrame) {
    ExpectAttrTable<SSkinImgFrame>(*MakeKitObject<SSkinImgFrame>(), kImgFrameRows);
}
TEST_F(KitAttributeTablesTest, Shadow) { ExpectAttrTable<SSkinShadow>(*MakeKitObject<SSkinShadow>(), kShadowRows); }
TEST_F(KitAttributeTablesTest, Host) {
    // The host is only constructed from a layout name and never created before its table is
    // checked.
    SHostWnd host(L"LAYOUT:none");
    ExpectAttrTable<SHostWnd>(host, kHostRows);
}
TEST_F(KitAttributeTablesTest, MenuItem) {
    ExpectAttrTable<SSkinMenuItem>(*MakeKitObject<SSkinMenuItem>(), kMenuItemRows);
}

}  // namespace
}  // namespace SOUI
