// SMCListViewEx's attributes: its table, searched before SWindow's.
#include "ui/kit/SMCListViewEx.h"

#include <string>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/controls/ControlAttr.h"

namespace SOUI {
namespace {

// Sizes and colours the list keeps for its next layout or paint: nothing to refresh now.
HRESULT SetQuietSize(const std::wstring& value, SLayoutSize& target) {
    // A parse that succeeds answers S_FALSE, not ParseSizeAttr's S_OK; any failed parse answers
    // E_FAIL.
    return ParseSizeAttr(value, target) == S_OK ? S_FALSE : E_FAIL;
}

HRESULT SetQuietColor(const std::wstring& value, CColor& target) {
    // An empty value fails before ParseColorAttr is called.
    return value.empty() ? E_FAIL : ParseColorAttr(value, target) == S_OK ? S_FALSE : E_FAIL;
}

}  // namespace

const SAttrTable<SMCListViewEx>& SMCListViewEx::GetAttributeTable() {
    using L = SMCListViewEx;
    using V = const std::wstring&;
    // One lambda serves both "sbwidth" and "sbwid", so the two names parse alike. Unlike the quiet
    // sizes, it answers ParseSizeAttr's own result.
    constexpr auto sbWidth = [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_sbWidth); };
    // Built once, on the first call, and shared by every list. Among the integer entries, only
    // "droplineheight" passes S_OK as the success result; the others pass S_FALSE.
    static const SAttrTable<SMCListViewEx> table{
        {L"headerheight", [](L& l, V v, bool) { return SetQuietSize(v, l.m_headerHeight); }},
        {L"hottrack", [](L& l, V v, bool) { return ParseIntAttr(v, l.m_hotTrack, S_FALSE); }},
        {L"dividerskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_dividerSkin); }},
        {L"dividersize", [](L& l, V v, bool) { return SetQuietSize(v, l.m_dividerSize); }},
        {L"wanttab", [](L& l, V v, bool) { return ParseIntAttr(v, l.m_wantTab, S_FALSE); }},
        {L"canswapitem", [](L& l, V v, bool) { return ParseIntAttr(v, l.m_canSwap, S_FALSE); }},
        {L"colorswapline", [](L& l, V v, bool) { return SetQuietColor(v, l.m_colorSwapLine); }},
        {L"colordropbk", [](L& l, V v, bool) { return SetQuietColor(v, l.m_colorDropBk); }},
        {L"dropbkalpha", [](L& l, V v, bool) { return ParseIntAttr(v, l.m_dropBkAlpha, S_FALSE); }},
        {L"hscrollshow",
         [](L& l, V v, bool) {
             // Whatever ParseBool makes of the text is stored, so these two attributes never fail.
             l.m_hscrollShow = ParseBool(v);
             return S_FALSE;
         }},
        {L"vscrollshow",
         [](L& l, V v, bool) {
             l.m_vscrollShow = ParseBool(v);
             return S_FALSE;
         }},
        {L"droplineheight", [](L& l, V v, bool) { return ParseIntAttr(v, l.m_dropLineHeight, S_OK); }},
        {L"sbskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_sbSkin); }},
        {L"sbwidth", sbWidth},
        {L"sbwid", sbWidth},
        {L"scrollspeed", [](L& l, V v, bool) { return SetQuietSize(v, l.m_scrollSpeed); }},
        // The bars draw no arrows.
        {L"sbarrowsize", [](L&, V, bool) { return S_FALSE; }},
    };
    return table;
}

HRESULT SMCListViewEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // When Apply finds the name in the table, hr carries that entry's result (E_FAIL until the
    // entry sets it). Names the table lacks go to SWindow::OnAttribute.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
