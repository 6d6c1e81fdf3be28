// The program's controls' attribute tables: each name with a well-formed and
// a malformed value, and the rows name exactly the control's own table.
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/ui/kit/ProgramControlsFixture.h"
#include "ui/kit/SColumnHeaderBase.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/kit/SCtrlEditEx.h"
#include "ui/kit/SCtrlHeaderCtrl.h"
#include "ui/kit/SCtrlIConEx.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SGifPlayer.h"
#include "ui/kit/SHeaderCtrlEx.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SListBoxEx.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/kit/SMcItemPanel.h"
#include "ui/kit/SSkinGif.h"
#include "ui/kit/SStarsRating.h"
#include "ui/kit/SWitchControl.h"

namespace SOUI {
namespace {

// Each row gives an attribute name, a well-formed value, the HRESULT expected for it and a
// malformed value, or nullptr where the row gives none; here the url timing and retry attributes
// answer S_FALSE while the shape and drawing ones answer S_OK.
constexpr AttrRow kImageExRows[] = {
    {L"url", L"", S_OK, nullptr},
    {L"url_toconn", L"100", S_FALSE, nullptr},
    {L"url_tosend", L"100", S_FALSE, nullptr},
    {L"url_torecv", L"100", S_FALSE, nullptr},
    {L"url_retries", L"2", S_FALSE, nullptr},
    {L"url_changeload", L"1", S_FALSE, nullptr},
    {L"keepskinratio", L"1", S_OK, nullptr},
    {L"wndshapechange", L"1", S_OK, nullptr},
    {L"filter", L"low", S_OK, L"max"},
    {L"shape", L"circle", S_OK, L"square"},
    {L"tile", L"2", S_OK, L"3"},
};

// Malformed values follow one pattern per kind: a three-digit colour such as #12, -1 for a spacing
// or offset, one number where a pair is needed (16 for iconsize) or two where four are (1,2 for
// itempadding), and nosuchskin, a skin the application does not have.
constexpr AttrRow kListBoxExRows[] = {
    {L"imagetype", L"check", S_OK, L"box"},
    {L"checkskin", L"", S_OK, L"nosuchskin"},
    {L"radioskin", L"", S_OK, L"nosuchskin"},
    {L"itemskin", L"", S_OK, L"nosuchskin"},
    {L"iconskin", L"", S_OK, L"nosuchskin"},
    {L"iconsize", L"16,16", S_OK, L"16"},
    {L"itempadding", L"1,2,3,4", S_OK, L"1,2"},
    {L"interval", L"4", S_OK, L"-1"},
    {L"dottedmode", L"end", S_OK, nullptr},
    {L"hottrack", L"1", S_FALSE, nullptr},
    {L"coloritembkgnd", L"#112233", S_OK, L"#12"},
    {L"coloritembkgnd2", L"#112233", S_OK, L"#12"},
    {L"coloritemselbkgnd", L"#112233", S_OK, L"#12"},
    {L"coloritemhotbkgnd", L"#112233", S_OK, L"#12"},
    {L"coloritemhoverbkgnd", L"#112233", S_OK, L"#12"},
    {L"colorseltext", L"#112233", S_OK, L"#12"},
    {L"colortextsel", L"#112233", S_OK, L"#12"},
    {L"icon-x", L"4", S_OK, L"-1"},
    {L"icon-y", L"4", S_OK, L"-1"},
    {L"text-x", L"4", S_OK, L"-1"},
    {L"text-y", L"4", S_OK, L"-1"},
};

// Names are matched as written against the control's table, so the rows keep its spelling; x is
// the malformed value for each numeric attribute.
constexpr AttrRow kComboExRows[] = {
    {L"dropdwonwrapcontent", L"1", S_FALSE, nullptr},
    {L"dropdwonoffsetx", L"-4", S_OK, L"x"},
    {L"dropdwonoffsety", L"4", S_OK, L"x"},
    {L"dropdwonminwidth", L"40", S_OK, L"x"},
    {L"dropdwonmaxwidth", L"400", S_OK, L"x"},
    {L"dropheight", L"200", S_OK, L"x"},
    {L"x-offset", L"2", S_FALSE, L"x"},
    {L"y-offset", L"2", S_FALSE, L"x"},
    {L"spacing", L"2", S_FALSE, L"x"},
    {L"custooltip", L"1", S_FALSE, nullptr},
    {L"dottedmode", L"end", S_OK, nullptr},
    {L"canwheel", L"1", S_FALSE, nullptr},
};

// The last three rows pass x as their only value and still expect S_FALSE.
constexpr AttrRow kListViewExHorRows[] = {
    {L"itemborderstyle", L"border", S_FALSE, nullptr},
    {L"dividerskin", L"divider", S_OK, nullptr},
    {L"dividersize", L"1", S_FALSE, L"-1"},
    {L"sbwid", L"12", S_FALSE, L"-1"},
    {L"wanttab", L"1", S_FALSE, L"x"},
    {L"mouseinshowscroll", L"1", S_FALSE, L"x"},
    {L"itemmaxheight", L"100", S_FALSE, L"x"},
    {L"sbskin", L"x", S_FALSE, nullptr},
    {L"sbarrowsize", L"x", S_FALSE, nullptr},
    {L"itemheightofwhole", L"x", S_FALSE, nullptr},
};

// Two rows to a line; the margins, the change time and the current state answer S_FALSE, the two
// skins S_OK.
constexpr AttrRow kSwitchRows[] = {
    {L"bkgndskinselect", L"", S_OK, L"nosuchskin"}, {L"left-margin", L"2", S_FALSE, L"x"},
    {L"right-margin", L"2", S_FALSE, L"x"},         {L"top-margin", L"2", S_FALSE, L"x"},
    {L"bottom-margin", L"2", S_FALSE, L"x"},        {L"changetime", L"200", S_FALSE, L"x"},
    {L"thumbskin", L"", S_OK, L"nosuchskin"},       {L"currentstate", L"1", S_FALSE, nullptr},
};

// A malformed disabled colour still answers S_OK: the box repaints either way.
constexpr AttrRow kCtrlEditExRows[] = {
    {L"accel", L"ctrl+a", S_FALSE, nullptr},
    {L"align", L"center", S_OK, L"middle"},
    {L"colortextdisable", L"#12", S_OK, nullptr},
};

constexpr AttrRow kColumnHeaderRows[] = {
    {L"matchparent", L"1", S_FALSE, L"x"},
    {L"dividerskin", L"", S_OK, L"nosuchskin"},
    {L"dividerright", L"1", S_OK, nullptr},
    {L"itemskin", L"", S_OK, L"nosuchskin"},
};

constexpr AttrRow kCtrlHeaderRows[] = {
    {L"weightex", L"1", S_FALSE, nullptr},
};

// The well-formed value names the solid skin the GifPlayer test adds before checking; an empty
// name is the malformed value.
constexpr AttrRow kGifRows[] = {
    {L"skin", L"plain", S_FALSE, L""},
};

// A missing resource is taken too: the skin then has no frames.
constexpr AttrRow kSkinGifRows[] = {
    {L"src", L"gif:nosuch", S_OK, nullptr},
};

constexpr AttrRow kStarsRows[] = {
    {L"starfore", L"", S_OK, L"nosuchskin"}, {L"starchoose", L"", S_OK, L"nosuchskin"}, {L"stargap", L"2", S_OK, L"x"},
    {L"starnums", L"5", S_OK, L"x"},         {L"starchoosenums", L"3", S_OK, L"x"},
};

// icon:16 relies on the ICON resource named icon that the CtrlIconEx test adds; icon:x is the
// malformed form.
constexpr AttrRow kCtrlIconExRows[] = {
    {L"src2", L"icon:16", S_FALSE, L"icon:x"},
};

// A source naming no resource is still taken, answering S_FALSE.
constexpr AttrRow kCtrlPartRows[] = {
    {L"src", L"nosuch", S_FALSE, nullptr},
};

// The two colours answer S_OK and take #12 as malformed; the two heights answer S_FALSE.
constexpr AttrRow kMcItemPanelRows[] = {
    {L"colorhover", L"#112233", S_OK, L"#12"},
    {L"colorselected", L"#112233", S_OK, L"#12"},
    {L"itemheight", L"20", S_FALSE, nullptr},
    {L"defheight", L"20", S_FALSE, nullptr},
};

using ProgramControlAttributeTablesTest = ProgramControlTest;

// Each test makes a fresh object of the control and the template argument picks the table the rows
// are checked against; each test has its own fixture, so a skin or resource one test adds is not
// seen by another.
TEST_F(ProgramControlAttributeTablesTest, ImageEx) {
    ExpectAttrTable<SImageWndEx>(*MakeKitObject<SImageWndEx>(), kImageExRows);
}
TEST_F(ProgramControlAttributeTablesTest, ListBoxEx) {
    ExpectAttrTable<SListBoxEx>(*MakeKitObject<SListBoxEx>(), kListBoxExRows);
}
TEST_F(ProgramControlAttributeTablesTest, ComboBoxEx) {
    ExpectAttrTable<SComboBoxEx>(*MakeKitObject<SComboBoxEx>(), kComboExRows);
}
TEST_F(ProgramControlAttributeTablesTest, ListViewExHor) {
    ExpectAttrTable<SListViewExHor>(*MakeKitObject<SListViewExHor>(), kListViewExHorRows);
}
TEST_F(ProgramControlAttributeTablesTest, Switch) {
    ExpectAttrTable<SWitchControl>(*MakeKitObject<SWitchControl>(), kSwitchRows);
}
TEST_F(ProgramControlAttributeTablesTest, CtrlEditEx) {
    ExpectAttrTable<SCtrlEditEx>(*MakeKitObject<SCtrlEditEx>(), kCtrlEditExRows);
}
TEST_F(ProgramControlAttributeTablesTest, ColumnHeader) {
    // The rows are checked against the SColumnHeaderBase table, reached through an SHeaderCtrlEx
    // object.
    ExpectAttrTable<SColumnHeaderBase>(*MakeKitObject<SHeaderCtrlEx>(), kColumnHeaderRows);
}
TEST_F(ProgramControlAttributeTablesTest, CtrlHeader) {
    ExpectAttrTable<SCtrlHeaderCtrl>(*MakeKitObject<SCtrlHeaderCtrl>(), kCtrlHeaderRows);
}
TEST_F(ProgramControlAttributeTablesTest, GifPlayer) {
    AddSolidSkin(L"plain", 4, 4, 0xFF102030);  // not an animation: taken, nothing to play
    ExpectAttrTable<SGifPlayer>(*MakeKitObject<SGifPlayer>(), kGifRows);
}
TEST_F(ProgramControlAttributeTablesTest, SkinGif) {
    ExpectAttrTable<SSkinGif>(*MakeKitObject<SSkinGif>(), kSkinGifRows);
}
TEST_F(ProgramControlAttributeTablesTest, StarsRating) {
    ExpectAttrTable<SStarsRating>(*MakeKitObject<SStarsRating>(), kStarsRows);
}
TEST_F(ProgramControlAttributeTablesTest, CtrlIconEx) {
    // MakeSolidPng gives a 16 by 16 picture in one colour, registered under the ICON type as the
    // resource the src2 row names.
    AddResource(L"ICON", L"icon", MakeSolidPng(16, 16, 0xFF102030));
    ExpectAttrTable<SCtrlIConEx>(*MakeKitObject<SCtrlIConEx>(), kCtrlIconExRows);
}
TEST_F(ProgramControlAttributeTablesTest, CtrlPart) {
    ExpectAttrTable<SCtrlPart>(*MakeKitObject<SCtrlPart>(), kCtrlPartRows);
}
TEST_F(ProgramControlAttributeTablesTest, McItemPanel) {
    ExpectAttrTable<SMcItemPanel>(*MakeKitObject<SMcItemPanel>(), kMcItemPanelRows);
}

}  // namespace
}  // namespace SOUI
