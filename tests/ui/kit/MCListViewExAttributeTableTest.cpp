/*
 * Runs every attribute of the multi-column list through the shared attribute-table check, on a
 * three-row list built by McListTest.
 */
#include "ui/kit/SMCListViewEx.h"
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/ui/kit/McListFixture.h"

namespace SOUI {
namespace {

// Each row gives an attribute name, a value it takes, the HRESULT expected for that value, and a
// malformed value to be rejected, or nullptr where none is tried.
constexpr AttrRow kListRows[] = {
    {L"headerheight", L"30", S_FALSE, L"-1"},
    {L"hottrack", L"1", S_FALSE, L"x"},
    {L"dividerskin", L"", S_OK, L"nosuchskin"},
    {L"dividersize", L"1", S_FALSE, L"-1"},
    {L"wanttab", L"1", S_FALSE, L"x"},
    {L"canswapitem", L"0", S_FALSE, L"x"},
    {L"colorswapline", L"#FF0000", S_FALSE, L""},
    {L"colordropbk", L"#FF0000", S_FALSE, L"#FF"},
    {L"dropbkalpha", L"0x40", S_FALSE, L"abc"},
    {L"hscrollshow", L"1", S_FALSE, nullptr},
    {L"vscrollshow", L"1", S_FALSE, nullptr},
    {L"droplineheight", L"2", S_OK, L"x"},
    {L"sbskin", L"", S_OK, L"nosuchskin"},
    {L"sbwidth", L"12", S_OK, L"-1"},
    {L"sbwid", L"12dp", S_OK, L"-1"},
    {L"scrollspeed", L"20", S_FALSE, L"-1"},
    {L"sbarrowsize", L"10", S_FALSE, nullptr},
};

using MCListViewExAttributeTableTest = McListTest;

TEST_F(MCListViewExAttributeTableTest, EveryAttributeOfTheTableTakesItsValuesAndRejectsMalformedOnes) {
    // ExpectAttrTable takes the list that MakeList returns, together with the rows above.
    ExpectAttrTable<SMCListViewEx>(MakeList(3, 300), kListRows);
}

}  // namespace
}  // namespace SOUI
