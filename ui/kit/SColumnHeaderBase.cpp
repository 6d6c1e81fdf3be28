/*
 * A column header that keeps its own item skin, divider skin, hover and pressed column, and sort
 * flags, and paints the columns itself. Attributes go through a static table first and otherwise
 * reach SHeaderCtrl. OnInitFinished adds the columns declared under "items" and records their sort
 * flags in order. ProcessSwndMessage tracks the mouse before the base sees each message, and
 * OnPaint draws from that state. With matchparent, UpdateChildrenPosition lays the columns out
 * again whenever the width changes.
 */
#include "ui/kit/SColumnHeaderBase.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// Strips line breaks, spaces and tabs at both ends. "  Name\n" gives "Name", and a caption that is
// all blanks gives empty.
std::wstring TrimCaption(const std::wstring& text) {
    const wchar_t* blanks = L"\r\n \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A missing attribute or an unparsable value gives the fallback.
int IntOf(pugi::xml_node item, const char* name, int fallback) {
    pugi::xml_attribute attr = item.attribute(name);
    if (!attr)
        return fallback;
    return ParseInt(platform::Utf8ToWide(attr.value())).value_or(fallback);
}

}  // namespace

UINT SColumnHeaderBase::GetSortFlag(int index) const {
    // An index out of range answers 0.
    return index >= 0 && index < static_cast<int>(m_sortFlags.size()) ? m_sortFlags[index] : 0;
}

const SAttrTable<SColumnHeaderBase>& SColumnHeaderBase::GetAttributeTable() {
    using H = SColumnHeaderBase;
    using V = const std::wstring&;
    // Built once. matchparent answers S_FALSE, so it causes no repaint. dividerright always
    // succeeds.
    static const SAttrTable<SColumnHeaderBase> table{
        {L"matchparent", [](H& h, V v, bool) { return ParseIntAttr(v, h.m_matchParent, S_FALSE); }},
        {L"dividerskin", [](H& h, V v, bool) { return ParseSkinAttr(v, h.m_dividerSkin); }},
        {L"dividerright",
         [](H& h, V v, bool) {
             h.m_dividerRight = ParseBool(v);
             return S_OK;
         }},
        {L"itemskin",
         [](H& h, V v, bool loading) {
             // The kit header keeps its copy private; the columns are drawn here.
             const HRESULT hr = ParseSkinAttr(v, h.m_itemSkin);
             // The value is forwarded only when it parsed, which keeps the base header's copy in
             // step with this one.
             if (hr != E_FAIL)
                 h.SHeaderCtrl::OnAttribute(L"itemskin", v, loading);
             return hr;
         }},
    };
    return table;
}

HRESULT SColumnHeaderBase::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the table knows the name, and hr carries that entry's result. Unknown
    // names go to the base header.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SHeaderCtrl::OnAttribute(name, value, loading);
}

void SColumnHeaderBase::OnInitFinished(pugi::xml_node node) {
    pugi::xml_node items = node.child("items");
    m_hasItems = static_cast<bool>(items);
    if (!items)
        return;
    SApplication* app = SApplication::getSingletonPtr();
    for (pugi::xml_node item : items.children("item")) {
        DeclaredColumn column;
        const std::wstring text = TrimCaption(platform::Utf8ToWide(item.text().get()));
        // Captions are translated in the "header" context when an application exists.
        column.caption = app ? app->tr(text, L"header") : text;
        // When not given, width defaults to 50 and weight to 0.
        column.width = IntOf(item, "width", 50);
        column.weight = IntOf(item, "weight", 0);
        // The value passes through uint32_t so that, for example, -1 becomes 0xFFFFFFFF instead of
        // being sign-extended.
        column.userData = static_cast<LPARAM>(static_cast<uint32_t>(IntOf(item, "userData", 0)));
        column.sortFlag = static_cast<UINT>(IntOf(item, "sortFlag", 0));
        // The position in m_sortFlags matches the column's order, which is how GetSortFlag finds
        // it.
        m_sortFlags.push_back(column.sortFlag);
        AddDeclaredColumn(column);
    }
    // fixwidth is set only after all the columns have been added.
    if (m_matchParent)
        SHeaderCtrl::OnAttribute(L"fixwidth", L"1", true);
}

void SColumnHeaderBase::UpdateChildrenPosition() {
    SHeaderCtrl::UpdateChildrenPosition();
    const int width = GetClientRect().Width();
    // The layout is redone only when the client width differs from the last pass.
    if (m_matchParent && width != m_lastWidth) {
        m_lastWidth = width;
        RelayoutColumns();
    }
}

BOOL SColumnHeaderBase::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The kit header tracks these too, privately; the column states drawn here follow the same input.
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    // Hover is frozen while a column is pressed, so the pressed state is not moved by drags.
    if (msg == WM_MOUSEMOVE && m_pressed < 0)
        m_hover = HitItem(pt);
    else if (msg == WM_LBUTTONDOWN)
        m_pressed = HitItem(pt);
    else if (msg == WM_LBUTTONUP)
        m_pressed = -1;
    else if (msg == WM_MOUSELEAVE)
        m_hover = -1;
    // State is recorded first, then the base header handles every message as usual.
    return SHeaderCtrl::ProcessSwndMessage(msg, wParam, lParam, result);
}

CRect SColumnHeaderBase::DrawDividers(CRenderTarget* rt, int index, CRect rc, int state) const {
    SkinPtr divider = FindNamedSkin(m_dividerSkin, GetScale());
    // Without a divider skin the rectangle comes back unchanged.
    if (!divider)
        return rc;
    // A 1-pixel divider goes at the left of every column except the first, and at the right of the
    // last one only with dividerright. The returned rectangle shrinks so the item paint does not
    // cover the dividers.
    if (index > 0) {
        divider->Draw(rt, CRect(rc.left, rc.top, rc.left + 1, rc.bottom), state);
        rc.left += 1;
    }
    if (index == GetItemCount() - 1 && m_dividerRight) {
        divider->Draw(rt, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), state);
        rc.right -= 1;
    }
    return rc;
}

void SColumnHeaderBase::OnPaint(CRenderTarget* rt) {
    namespace C = ControlColors;
    SkinPtr skin = FindNamedSkin(m_itemSkin, GetScale());
    // The text is inset 10 logical pixels, scaled, on each side.
    const int indent = ScaleValue(10, GetScale());
    for (int i = 0; i < GetItemCount(); ++i) {
        // Pressed outranks hover. The states are 0 normal, 1 hover and 2 pressed.
        const int state = i == m_pressed ? 2 : i == m_hover ? 1 : 0;
        const CRect rc = DrawDividers(rt, i, GetItemRect(i), state);
        // Without an item skin, only the hover and pressed states get a fill; a normal column
        // draws no background.
        if (skin)
            skin->Draw(rt, rc, state);
        else if (state == 2)
            rt->FillSolidRect(rc, C::kFacePushed);
        else if (state == 1)
            rt->FillSolidRect(rc, C::kFaceHover);
        // The text is drawn on one line, centred vertically, and ends with an ellipsis when it
        // does not fit.
        DrawControlText(rt, GetFont(), GetTextColor(), GetItemText(i),
                        CRect(rc.left + indent, rc.top, rc.right - indent, rc.bottom),
                        GetTextAlign() | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

}  // namespace SOUI
