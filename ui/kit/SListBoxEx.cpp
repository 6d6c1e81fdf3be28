/*
 * Implements the list box whose rows can carry an icon, a skin mark and shortened text. InsertItem
 * stores a copy of each row's icon in m_rowIcons next to the base list's strings, and DeleteString
 * and DeleteAll keep that vector and the hot row in step with the base rows. OnAttribute looks in
 * this class's attribute table first and passes other names to SListBox. Mouse messages reach the
 * base list first, and the hot row, tooltip and a repeated selection event are updated afterwards.
 * DrawItem and GetDesiredSize both work from the padding, gap, offsets and skins the attributes
 * set.
 */
#include "ui/kit/SListBoxEx.h"

#include <algorithm>

#include "foundation/WindowTextUtils.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/kit/render/DrawModes.h"
#include "ui/kit/CWindowTextMeasurer.h"

namespace SOUI {
namespace {

// Exactly `count` layout sizes separated by commas.
bool ParseSizeList(const std::wstring& value, SLayoutSize* out, size_t count) {
    // Pieces are trimmed before parsing, so "2dp, 4dp" and "2dp,4dp" give the same result.
    const std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    // A wrong count rejects the whole value. For example, "itemPadding" with three values fails
    // and leaves the four old sizes in place.
    if (parts.size() != count)
        return false;
    // The sizes are collected first and copied only after every piece has parsed, so one bad piece
    // leaves `out` untouched.
    std::vector<SLayoutSize> sizes;
    for (const std::wstring& part : parts) {
        std::optional<SLayoutSize> size = SLayoutSize::Parse(part);
        if (!size)
            return false;
        sizes.push_back(*size);
    }
    std::copy(sizes.begin(), sizes.end(), out);
    return true;
}

}  // namespace

int SListBoxEx::InsertItem(int index, const std::wstring& text, const BitmapPtr& icon, LPARAM data) {
    // A negative index becomes GetCount(), which appends. The base list's return value is taken as
    // the real position, and a negative value from it is passed back to the caller.
    const int at = InsertString(index < 0 ? GetCount() : index, text, -1, data);
    if (at < 0)
        return at;
    // The icon vector may be shorter than the row count. It is padded with null icons up to `at`
    // so that the insert below lands at the row's own position. For example, with 5 rows and 2
    // stored icons, inserting at 5 first grows the vector to 5.
    if (m_rowIcons.size() < static_cast<size_t>(at))
        m_rowIcons.resize(at);
    // The row keeps its own copy: the caller's image may change or go.
    m_rowIcons.insert(m_rowIcons.begin() + at, icon ? icon->Clone() : BitmapPtr());
    return at;
}

bool SListBoxEx::DeleteString(int index) {
    if (!SListBox::DeleteString(index))
        return false;
    // The erase happens only when the row had a stored icon, because the vector can be shorter
    // than the list.
    if (static_cast<size_t>(index) < m_rowIcons.size())
        m_rowIcons.erase(m_rowIcons.begin() + index);
    // The hot row is dropped once it falls past the new end. A hot index below the deleted row
    // keeps its value.
    if (m_hot >= GetCount())
        m_hot = -1;
    return true;
}

void SListBoxEx::DeleteAll() {
    SListBox::DeleteAll();
    m_rowIcons.clear();
    m_hot = -1;
}

BitmapPtr SListBoxEx::GetItemIcon(int index) const {
    // Rows beyond the stored icons, and negative indexes, give a null bitmap.
    return index >= 0 && static_cast<size_t>(index) < m_rowIcons.size() ? m_rowIcons[index] : BitmapPtr();
}

int SListBoxEx::GetItemImage(int index) const { return index >= 0 && index < GetCount() ? m_items[index].icon : -1; }

CRect SListBoxEx::GetItemPadding() const {
    const int s = GetScale();
    // The four layout sizes, in the order left, top, right, bottom, are turned into pixels at the
    // current scale.
    return CRect(m_itemPadding[0].ToPixels(s), m_itemPadding[1].ToPixels(s), m_itemPadding[2].ToPixels(s),
                 m_itemPadding[3].ToPixels(s));
}

std::wstring SListBoxEx::ShortenedText(const std::wstring& text, int width) const {
    // Shortening happens only when the text alignment asks for an end ellipsis. Otherwise the text
    // is drawn as given and clipped.
    if (!(GetTextAlign() & DT_END_ELLIPSIS))
        return text;
    CWindowTextMeasurer measurer(this);
    // Only the exact value "middle" keeps both the head and the tail. Any other dotted mode cuts
    // at the end.
    if (m_dottedMode == L"middle")
        return EllipsizeTextMiddle(text, &measurer, std::max(1, width));
    return EllipsizeTextEnd(&measurer, text, std::max(1, width));
}

HRESULT SListBoxEx::SetOffsetAttr(const std::wstring& value, Offset& target) {
    const HRESULT hr = ParseSizeAttr(value, target.value);
    // Any result other than E_FAIL marks the offset as given, including S_FALSE.
    target.set = hr != E_FAIL;
    return hr;
}

const SAttrTable<SListBoxEx>& SListBoxEx::GetAttributeTable() {
    using L = SListBoxEx;
    using V = const std::wstring&;
    // These two lambdas are shared by alias pairs below, so either spelling of the attribute sets
    // the same colour.
    constexpr auto hotColor = [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItemHot); };
    constexpr auto selText = [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorSelText); };
    static const SAttrTable<SListBoxEx> table{
        {L"imagetype",
         [](L& l, V v, bool) {
             // Matching is exact against these four words. An unknown word returns E_FAIL and
             // keeps the previous image type.
             static const std::pair<const wchar_t*, ImageType> kTypes[] = {{L"icon", ImageType::Icon},
                                                                           {L"check", ImageType::Check},
                                                                           {L"radio", ImageType::Radio},
                                                                           {L"autoIcon", ImageType::AutoIcon}};
             for (const auto& [text, type] : kTypes)
                 if (v == text) {
                     l.m_imageType = type;
                     return S_OK;
                 }
             return E_FAIL;
         }},
        {L"checkskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_checkSkin); }},
        {L"radioskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_radioSkin); }},
        {L"itemskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_itemSkin); }},
        {L"iconskin", [](L& l, V v, bool) { return ParseSkinAttr(v, l.m_iconSkinName); }},
        {L"iconsize", [](L& l, V v, bool) { return ParseSizeList(v, l.m_iconSize, 2) ? S_OK : E_FAIL; }},
        {L"itempadding", [](L& l, V v, bool) { return ParseSizeList(v, l.m_itemPadding, 4) ? S_OK : E_FAIL; }},
        {L"interval", [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_interval); }},
        {L"dottedmode",
         [](L& l, V v, bool) {
             l.m_dottedMode = v;
             return S_OK;
         }},
        {L"hottrack",
         [](L& l, V v, bool) {
             // Like the quiet setters of the horizontal list, this returns S_FALSE rather than
             // S_OK: the switch is stored and is used at the next paint.
             l.m_hotTrack = ParseBool(v);
             return S_FALSE;
         }},
        {L"coloritembkgnd", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItem); }},
        {L"coloritembkgnd2", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItem2); }},
        {L"coloritemselbkgnd", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorItemSel); }},
        {L"coloritemhotbkgnd", hotColor},
        {L"coloritemhoverbkgnd", hotColor},
        {L"colorseltext", selText},
        {L"colortextsel", selText},
        {L"icon-x", [](L& l, V v, bool) { return SetOffsetAttr(v, l.m_iconX); }},
        {L"icon-y", [](L& l, V v, bool) { return SetOffsetAttr(v, l.m_iconY); }},
        {L"text-x", [](L& l, V v, bool) { return SetOffsetAttr(v, l.m_textX); }},
        {L"text-y", [](L& l, V v, bool) { return SetOffsetAttr(v, l.m_textY); }},
    };
    return table;
}

HRESULT SListBoxEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the name is in this table and writes that entry's result into hr.
    // Unknown names go to SListBox.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SListBox::OnAttribute(name, value, loading);
}

BOOL SListBoxEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The point is decoded for every message but is used only by the mouse cases.
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // The hit row and the old selection are read before the base list handles the press,
        // because the base list may change the selection.
        const int hit = HitTest(pt);
        const int before = GetCurSel();
        const BOOL handled = SListBox::ProcessSwndMessage(msg, wParam, lParam, result);
        // Example: row 2 is selected and row 2 is pressed, so the event fires with oldSel 2 and
        // newSel 2. A press on row 3 is reported by the base list alone.
        if (hit >= 0 && hit == before) {
            // The kit's list reports changes only; a pick of the selected row is reported too.
            EventLBSelChanged again(this);
            again.oldSel = hit;
            again.newSel = hit;
            FireEvent(again);
        }
        return handled;
    }
    case WM_MOUSEMOVE: {
        const BOOL handled = SListBox::ProcessSwndMessage(msg, wParam, lParam, result);
        // The base list handles the move first. The hot row is then taken from the point, with -1
        // when the point is off every row.
        const int hot = HitTest(pt);
        if (hot != m_hot) {
            m_hot = hot;
            // The tooltip is set only when the pointer enters a row, so leaving the rows keeps the
            // last row's text.
            if (hot >= 0)
                SetToolTipText(GetText(hot));
            Invalidate();
        }
        return handled;
    }
    case WM_MOUSELEAVE:
        // The hot row is cleared without an Invalidate, so the hot background stays until the next
        // repaint.
        m_hot = -1;
        return SListBox::ProcessSwndMessage(msg, wParam, lParam, result);
    default:
        return SListBox::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

std::wstring SListBoxEx::GetToolTipAt(CPoint pt) const {
    const int hit = HitTest(pt);
    // Off the rows, the control's own tooltip text is used.
    return hit >= 0 ? GetText(hit) : GetToolTipText();
}

CSize SListBoxEx::GetDesiredSize(int wid, int hei) {
    CSize size = SListBox::GetDesiredSize(wid, hei);
    const int scale = GetScale();
    int mark = 0;
    // For autoIcon, the mark width is the configured icon width. For the other types, it is the
    // width of the named skin, or 0 when no skin is found.
    if (m_imageType == ImageType::AutoIcon) {
        mark = m_iconSize[0].ToPixels(scale);
    } else {
        const std::wstring& name = m_imageType == ImageType::Check   ? m_checkSkin
                                   : m_imageType == ImageType::Radio ? m_radioSkin
                                                                     : m_iconSkinName;
        if (SkinPtr skin = FindNamedSkin(name, scale))
            mark = skin->GetSkinSize().cx;
    }
    // Negative offsets add nothing to the width. Only rightward shifts widen the estimate.
    mark += std::max(0, OffsetPx(m_iconX)) + std::max(0, OffsetPx(m_textX));
    // The row with the most characters (the first such) decides the width.
    int longest = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (longest < 0 || GetText(i).size() > GetText(longest).size())
            longest = i;
    CWindowTextMeasurer measurer(this);
    const int textWidth = longest >= 0 ? MeasureWindowText(&measurer, GetText(longest)).width : 0;
    const CRect margin = GetStyleMargin();
    const CRect pad = GetStylePadding();
    const int rows = GetCount();
    // The width includes the style margin but not the style padding, while the height includes
    // both.
    size.cx = mark + textWidth + margin.left + margin.right;
    // Example: 3 rows 20 px high with a 4 px interval give 60 + 4 × 2 = 68, plus margins and
    // padding. One row adds no gap, and zero rows give only margins and padding.
    size.cy = GetItemHeight() * rows + m_interval.ToPixels(scale) * std::max(0, rows - 1) + margin.top + margin.bottom +
              pad.top + pad.bottom;
    return size;
}

void SListBoxEx::OnPaint(CRenderTarget* rt) {
    // Rows of no height: nothing to draw (and nothing to divide by).
    if (GetItemHeight() <= 0)
        return;
    SListBox::OnPaint(rt);
}

void SListBoxEx::DrawItem(CRenderTarget* rt, const CRect& rect, int index) {
    namespace C = ControlColors;
    const int scale = GetScale();
    // The row is moved down by the interval for every row after the first, inside the rect the
    // base list passes in.
    CRect row = rect;
    if (index > 0)
        row.OffsetRect(0, m_interval.ToPixels(scale));
    const CRect pad = GetItemPadding();
    row.left += pad.left;
    row.top += pad.top;
    row.right -= pad.right;
    row.bottom -= pad.bottom;
    // Padding that leaves no area skips the whole row, including its background and text.
    if (row.IsRectEmpty())
        return;

    const bool selected = index == GetCurSel();
    const bool hot = index == m_hot && m_hotTrack;
    if (SkinPtr skin = FindNamedSkin(m_itemSkin, scale)) {
        // The item skin frames are 2 for the selected row, 1 for the hot row when hot tracking is
        // on, and 0 otherwise.
        skin->Draw(rt, row, selected ? 2 : hot ? 1 : 0);
    } else {
        // Odd rows use the second background colour when it is set. Otherwise every row uses the
        // first colour.
        CColor bk = (index % 2 && !m_colorItem2.IsNone()) ? m_colorItem2 : m_colorItem;
        // Selection wins over the hover colour. Both fall back to the kit's default colours when
        // none is configured.
        if (selected)
            bk = m_colorItemSel.IsNone() ? C::kSelection : m_colorItemSel;
        else if (hot || index == m_hot)
            bk = m_colorItemHot.IsNone() ? C::kFaceHover : m_colorItemHot;
        if (!bk.IsNone())
            rt->FillSolidRect(row, bk);
    }

    const int state = selected ? 2 : hot ? 1 : 0;
    const int x = row.left + OffsetPx(m_iconX);
    auto markTop = [&](int height) {
        // Without an explicit icon-y, the mark is centred in the item height and never placed
        // above the row top. For example, a 30 px item with a 16 px mark puts the mark at row.top
        // + 7.
        return m_iconY.set ? row.top + OffsetPx(m_iconY) : row.top + std::max(0, (GetItemHeight() - height) / 2);
    };
    int markWidth = 0;
    const BitmapPtr icon = GetItemIcon(index);
    // An autoIcon row with no stored icon falls through to the skin branch, which runs only when
    // the row has an image index.
    if (m_imageType == ImageType::AutoIcon && icon) {
        const CSize size(m_iconSize[0].ToPixels(scale), m_iconSize[1].ToPixels(scale));
        const CRect box(CPoint(x, markTop(size.cy)), size);
        // The row's own bitmap is stretched into the iconSize box with high-quality filtering.
        rt->DrawBitmapEx(box, icon.get(), CRect(), kExpandStretch | (kFilterHigh << 16));
        markWidth = size.cx;
    } else if (GetItemImage(index) != -1) {
        const std::wstring& name = m_imageType == ImageType::Check   ? m_checkSkin
                                   : m_imageType == ImageType::Radio ? m_radioSkin
                                                                     : m_iconSkinName;
        if (SkinPtr skin = FindNamedSkin(name, scale)) {
            const CSize size = skin->GetSkinSize();
            // Icon skins use the row's image index as the frame. Check and radio skins use the row
            // state.
            const int frame = m_imageType == ImageType::Icon ? GetItemImage(index) : state;
            // The frame is capped at the skin's last state. For example, a two-state check skin on
            // a selected row (state 2) draws frame 1.
            skin->Draw(rt, CRect(CPoint(x, markTop(size.cy)), size), std::min(frame, skin->GetStates() - 1));
            markWidth = size.cx;
        }
    }

    CRect text = row;
    // The text starts after the mark and the text-x offset. A row without a mark starts at the
    // padded left edge.
    text.left = row.left + markWidth + OffsetPx(m_textX);
    if (m_textY.set)
        text.top = row.top + OffsetPx(m_textY);
    CColor color = GetTextColor();
    if (selected && !m_colorSelText.IsNone())
        color = m_colorSelText;
    // A disabled control overrides the selected-text colour.
    if (IsDisabled(true))
        color = C::kTextDisabled;
    // Only the horizontal alignment bits are kept. The ellipsis is already applied by
    // ShortenedText, so the draw call gets plain single-line text.
    const uint32_t align = GetTextAlign() & (DT_CENTER | DT_RIGHT);
    // A given text-y places the text at that offset from the top. Otherwise the text is centred
    // vertically in the padded row.
    const uint32_t valign = m_textY.set ? DT_TOP : DT_VCENTER;
    DrawControlText(rt, GetFont(), color, ShortenedText(GetText(index), text.Width()), text,
                    align | valign | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace SOUI
