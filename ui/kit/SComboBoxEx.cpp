/*
 * Runs a combo box whose rows are kept in an SListBoxEx built in the constructor and held for the
 * box's whole life. Row edits go to that list, while the box keeps its own selection index
 * m_curSel in step. DropDownEx places the drop-down itself and sets m_dropDownEx for as long as
 * the blocking DoDropDown runs. During that time the drop-down calls OnCreateDropDown,
 * OnDropDownKey, OnDropDownClick and OnDropDownDestroying, which move the list in, feed it keys
 * and clicks, and take it back out. List selection changes reach the box only while that pointer
 * is set.
 */
#include "ui/kit/SComboBoxEx.h"

#include <algorithm>

#include <pugixml.hpp>

#include "foundation/WindowTextUtils.h"
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"
#include "ui/kit/CWindowTextMeasurer.h"
#include "ui/kit/EventCBSelChanging.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/SDropDownWndEx_ComboBox.h"
#include "ui/kit/SListBoxEx.h"

namespace SOUI {
namespace {

constexpr int kListId = -200;
constexpr UINT VK_F4 = 0x73;

// A layout size that may be negative (an offset).
HRESULT ParseOffsetAttr(const std::wstring& value, SLayoutSize& target) {
    std::optional<SLayoutSize> s = SLayoutSize::Parse(value);
    if (!s)
        return E_FAIL;
    target = *s;
    return S_OK;
}

// The text's place: kept for the next paint, nothing to refresh now.
HRESULT SetQuietOffset(const std::wstring& value, SLayoutSize& target) {
    // S_FALSE when the value was taken; a malformed value is still E_FAIL and leaves target as it
    // was, since ParseOffsetAttr assigns only on success.
    return ParseOffsetAttr(value, target) == S_OK ? S_FALSE : E_FAIL;
}

}  // namespace

// The list exists before any layout is read, so the subscription, the style and the items all land
// on the same object; the white background holds unless listStyle sets colorBkgnd again in
// OnInitFinished.
SComboBoxEx::SComboBoxEx() : m_list(SAutoRefPtr<SListBoxEx>::Adopt(new SListBoxEx())) {
    m_list->SetID(kListId);
    m_list->SetAttribute(L"colorBkgnd", L"#FFFFFF", true);
    m_list->SubscribeEvent(EVT_LB_SELCHANGED, Subscriber(&SComboBoxEx::OnListSelChanged, this));
}

SComboBoxEx::~SComboBoxEx() = default;

int SComboBoxEx::GetCount() const { return m_list->GetCount(); }

std::wstring SComboBoxEx::GetLBText(int index) const { return m_list->GetText(index); }

int SComboBoxEx::InsertItem(int index, const std::wstring& text, int image, LPARAM data) {
    // A negative index becomes the current count, so -1 appends. The selection moves with its row:
    // with m_curSel 2, inserting at 1 gives at 1 and m_curSel 3, while inserting at 3 leaves it at
    // 2.
    const int at = m_list->InsertString(index < 0 ? m_list->GetCount() : index, text, image, data);
    if (at >= 0 && m_curSel >= at)
        ++m_curSel;
    Invalidate();
    return at;
}

int SComboBoxEx::InsertItem(int index, const std::wstring& text, const BitmapPtr& icon, LPARAM data) {
    // This overload hands index to the list unchanged; m_curSel shifts against whatever row index
    // the list answers.
    const int at = m_list->InsertItem(index, text, icon, data);
    if (at >= 0 && m_curSel >= at)
        ++m_curSel;
    Invalidate();
    return at;
}

bool SComboBoxEx::DeleteString(int index) {
    if (!m_list->DeleteString(index))
        return false;
    // Removing the selected row leaves no selection; removing a row above it moves it up one, so
    // m_curSel 3 becomes 2 after deleting row 1. A failed delete changes nothing.
    if (m_curSel == index)
        m_curSel = -1;
    else if (m_curSel > index)
        --m_curSel;
    Invalidate();
    return true;
}

void SComboBoxEx::ResetContent() {
    m_list->DeleteAll();
    m_curSel = -1;
    SyncEditPart();
    Invalidate();
}

LPARAM SComboBoxEx::GetItemData(int index) const { return m_list->GetItemData(index); }

const SAttrTable<SComboBoxEx>& SComboBoxEx::GetAttributeTable() {
    using C = SComboBoxEx;
    using V = const std::wstring&;
    // Built once on first use and shared by every box. The drop-down sizes go through
    // ParseOffsetAttr and answer S_OK, the text placement goes through SetQuietOffset and answers
    // S_FALSE, and a malformed size is E_FAIL.
    static const SAttrTable<SComboBoxEx> table{
        {L"dropdwonwrapcontent",
         [](C& c, V v, bool) {
             c.m_wrapContent = ParseBool(v);
             return S_FALSE;
         }},
        {L"dropdwonoffsetx", [](C& c, V v, bool) { return ParseOffsetAttr(v, c.m_dropOffsetX); }},
        {L"dropdwonoffsety", [](C& c, V v, bool) { return ParseOffsetAttr(v, c.m_dropOffsetY); }},
        {L"dropdwonminwidth", [](C& c, V v, bool) { return ParseOffsetAttr(v, c.m_dropMinWidth); }},
        {L"dropdwonmaxwidth", [](C& c, V v, bool) { return ParseOffsetAttr(v, c.m_dropMaxWidth); }},
        {L"dropheight", [](C& c, V v, bool) { return ParseOffsetAttr(v, c.m_dropHeight); }},
        {L"x-offset", [](C& c, V v, bool) { return SetQuietOffset(v, c.m_textOffsetX); }},
        {L"y-offset", [](C& c, V v, bool) { return SetQuietOffset(v, c.m_textOffsetY); }},
        {L"spacing", [](C& c, V v, bool) { return SetQuietOffset(v, c.m_textSpacing); }},
        {L"custooltip",
         [](C& c, V v, bool) {
             c.m_cusToolTip = ParseBool(v);
             return S_FALSE;
         }},
        {L"dottedmode",
         [](C& c, V v, bool) {
             c.m_dottedMode = v;
             return S_OK;
         }},
        // Taken and ignored: the wheel always moves the selection.
        {L"canwheel", [](C&, V, bool) { return S_FALSE; }},
    };
    return table;
}

HRESULT SComboBoxEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // When Apply answers true, hr is returned as the table's handler left it; otherwise SComboBase
    // handles the name.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SComboBase::OnAttribute(name, value, loading);
}

void SComboBoxEx::OnInitFinished(pugi::xml_node node) {
    pugi::xml_node style;
    pugi::xml_node items;
    // Child names match without case, and when a name appears twice the later child wins. Either
    // node may stay empty, and the loops below then do nothing.
    for (pugi::xml_node child : node.children()) {
        if (EqualNoCase(platform::Utf8ToWide(child.name()), L"liststyle"))
            style = child;
        else if (EqualNoCase(platform::Utf8ToWide(child.name()), L"items"))
            items = child;
    }
    for (pugi::xml_attribute a : style.attributes()) {
        const std::wstring attr = platform::Utf8ToWide(a.name());
        const std::wstring value = platform::Utf8ToWide(a.value());
        // A wrong wndclass is only logged: the list stays an SListBoxEx, and wndclass itself is
        // never passed to it.
        if (EqualNoCase(attr, L"wndclass")) {
            if (!EqualNoCase(value, L"listboxEx"))
                KitLog(L"comboboxEx needs a listboxEx, not " + value);
            continue;
        }
        m_list->SetAttribute(attr, value, true);
    }
    // Set after the style's attributes so that, whatever listStyle says, the list fills the
    // drop-down and has hotTrack on.
    m_list->SetAttribute(L"pos", L"0,0,-0,-0", true);
    m_list->SetAttribute(L"hotTrack", L"1", true);
    // Missing attributes give icon 0 and data 0, unlike InsertItem, whose image default is -1.
    for (pugi::xml_node item : items.children("item"))
        m_list->InsertString(m_list->GetCount(), platform::Utf8ToWide(item.attribute("text").value()),
                             item.attribute("icon").as_int(0), static_cast<LPARAM>(item.attribute("data").as_llong(0)));
    // A selection set by attribute before the rows existed is dropped when it points past the last
    // row.
    if (m_curSel >= GetCount())
        m_curSel = -1;
    // The list is not in the box's tree, so it is told the scale directly.
    m_list->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(GetScale()));
    SyncEditPart();
}

// ---- geometry ----

int SComboBoxEx::ArrowRoom() const { return ScaleValue(24, GetScale()); }

CRect SComboBoxEx::GetIconRect() const {
    // Without the list's icon skin the rect is empty, so GetTextRect loses no width. Otherwise the
    // icon sits at the client's left edge, centred vertically: a 16-pixel skin in a 30-pixel
    // client starts 7 pixels down.
    SkinPtr skin = FindNamedSkin(m_list->GetIconSkinName(), GetScale());
    if (!skin)
        return {};
    const CRect client = GetClientRect();
    const CSize size = skin->GetSkinSize();
    return CRect(CPoint(client.left, client.top + (client.Height() - size.cy) / 2), size);
}

CRect SComboBoxEx::GetTextRect() const {
    const CRect client = GetClientRect();
    // Unscaled, a client from 0 to 200 with no icon and zero offsets gives left 8 and right 200 -
    // 24 = 176. Then the icon width and x-offset push left further, y-offset lowers top, and
    // spacing pulls right in.
    CRect rc(client.left + ScaleValue(8, GetScale()), client.top, client.right - ArrowRoom(), client.bottom);
    rc.left += GetIconRect().Width() + Px(m_textOffsetX);
    rc.top += Px(m_textOffsetY);
    rc.right -= Px(m_textSpacing);
    return rc;
}

int SComboBoxEx::GetDropDownContentWidth() const {
    return const_cast<SListBoxEx*>(m_list.get())->GetDesiredSize(-1, -1).cx;
}

int SComboBoxEx::GetDropDownContentHeight() const {
    const CRect margin = m_list->GetStyleMargin();
    // Ten rows of 20 pixels with margins of 2 and 2 give 204. With dropHeight 100 the answer is
    // 100; with dropHeight at or below 0 it stays 204.
    const int rows = GetCount() * m_list->GetItemHeight() + margin.top + margin.bottom;
    const int limit = Px(m_dropHeight);
    // An empty list still reserves one row's height, or the dropHeight if that is larger.
    if (GetCount() == 0)
        return std::max(limit, m_list->GetItemHeight());
    return limit > 0 ? std::min(rows, limit) : rows;
}

CRect SComboBoxEx::GetDropDownRect() const {
    // GetWindowRect is in container coordinates; adding the host's top-left gives screen pixels.
    // The drop-down starts right below the box with the box's width.
    const CRect rc = GetWindowRect();
    HWND hostWnd = GetContainer() ? GetContainer()->GetHostHwnd() : nullptr;
    const CPoint origin = GetHostRect(hostWnd).TopLeft();
    const int height = std::max(1, GetDropDownContentHeight());
    CRect drop(CPoint(origin.x + rc.left, origin.y + rc.bottom), CSize(rc.Width(), height));
    bool above = false;
    if (IKitBackend* backend = GetThreadBackend())
        if (drop.bottom > backend->GetWorkArea(hostWnd).bottom) {
            drop.MoveToXY(drop.left, origin.y + rc.top - height);
            above = true;
        }
    // The width rules run in order, so each can undo the one before. Wrap content only widens, the
    // minimum widens, and the maximum, applied last, wins over both.
    if (m_wrapContent && drop.Width() < GetDropDownContentWidth())
        drop.right = drop.left + GetDropDownContentWidth();
    if (Px(m_dropMinWidth) > 0 && drop.Width() < Px(m_dropMinWidth))
        drop.right = drop.left + Px(m_dropMinWidth);
    if (Px(m_dropMaxWidth) > 0 && drop.Width() > Px(m_dropMaxWidth))
        drop.right = drop.left + Px(m_dropMaxWidth);
    // The list style's margin is added outside the chosen width, on both sides.
    const CRect margin = m_list->GetStyleMargin();
    drop.left -= margin.left;
    drop.right += margin.right;
    // When the drop-down opens above, the y offset is negated, so a positive value moves it away
    // from the box either way.
    drop.OffsetRect(Px(m_dropOffsetX), above ? -Px(m_dropOffsetY) : Px(m_dropOffsetY));
    return drop;
}

// ---- the drop-down ----

int SComboBoxEx::DropDownEx() {
    // Refused while a drop-down is already open, including a nested call from inside the loop, or
    // while disabled.
    if (m_dropDownEx || IsDisabled(true))
        return -1;
    TypedEvent<EVT_CB_DROPDOWN> opening(this);
    // Fired before the rectangle is computed, so rows that a handler adds or removes here count
    // toward the drop-down's size.
    FireEvent(opening);
    const CRect rect = GetDropDownRect();
    HWND hostWnd = GetContainer() ? GetContainer()->GetHostHwnd() : nullptr;
    // keep holds the box across the blocking DoDropDown. m_dropDownEx points at the stack
    // drop-down only for that span and is cleared before returning.
    SAutoRefPtr<SWindow> keep(this);
    SDropDownWndEx_ComboBox dropDown(this, m_cusToolTip);
    m_dropDownEx = &dropDown;
    Invalidate();
    // The rectangle is placed already: the window opens where it says.
    const int code = dropDown.DoDropDown(rect, rect.top, hostWnd, GetScale());
    m_dropDownEx = nullptr;
    Invalidate();
    // Codes are row + 1 from EndDropDown, so 0 or below means nothing was picked: a click on row 0
    // ends with 1 and answers 0.
    return code > 0 ? code - 1 : -1;
}

void SComboBoxEx::OnCreateDropDown(SDropDownWnd* dropDown) {
    // The list moves into the drop-down, shows the box's selection and takes focus so that keys
    // reach it.
    dropDown->InsertChild(m_list.get());
    m_list->SetVisible(true, false);
    m_list->SetCurSel(m_curSel);
    m_list->SetFocus();
}

void SComboBoxEx::OnDropDownDestroying(SDropDownWnd* dropDown) {
    // Only a list still parented by this drop-down is taken out, so a repeated call does nothing.
    if (m_list->GetParent() != dropDown)
        return;
    dropDown->RemoveChild(m_list.get());
    m_list->SetVisible(false, false);
}

bool SComboBoxEx::OnDropDownKey(SDropDownWnd* dropDown, UINT vk) {
    if (vk == VK_RETURN) {
        // Enter ends with the list's selected row + 1; with nothing selected that is 0, and
        // DropDownEx answers -1. Every other key goes to the list, and all keys count as handled.
        dropDown->EndDropDown(m_list->GetCurSel() + 1);
        return true;
    }
    m_list->SSendMessage(WM_KEYDOWN, vk);
    return true;
}

void SComboBoxEx::OnDropDownClick(SDropDownWnd* dropDown, CPoint pt) {
    // A click on no row leaves the drop-down open.
    const int hit = m_list->HitTest(pt);
    if (hit >= 0)
        dropDown->EndDropDown(hit + 1);
}

bool SComboBoxEx::OnListSelChanged(EventArgs* e) {
    // List changes made while no drop-down is open are ignored here and fire nothing.
    if (!m_dropDownEx)
        return false;
    auto* changed = static_cast<EventLBSelChanged*>(e);
    const int old = m_curSel;
    // The box's selection, the edit part and EventCBSelChange follow only a real change.
    // EventCBSelChanging below fires for every pick, the same row included, with the list's own
    // old and new index.
    if (changed->newSel != m_curSel) {
        m_curSel = changed->newSel;
        SyncEditPart();
        EventCBSelChange kit(this);
        kit.oldSel = old;
        kit.newSel = m_curSel;
        FireEvent(kit);
    }
    Invalidate();
    EventCBSelChanging picked(this);
    picked.prevSel = changed->oldSel;
    picked.newSel = changed->newSel;
    FireEvent(picked);
    return true;
}

// ---- messages and painting ----

BOOL SComboBoxEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_LBUTTONUP:
        // Releasing the mouse button opens the drop-down, and this call blocks until it closes.
        DropDownEx();
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // F4, or Down with Alt held, opens it too; all other keys go to the base class.
        if (wParam == VK_F4 || ((KeyModifiersOf(lParam) & kModAlt) && wParam == VK_DOWN)) {
            DropDownEx();
            return 1;
        }
        return SComboBase::ProcessSwndMessage(msg, wParam, lParam, result);
    default:
        return SComboBase::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

std::wstring SComboBoxEx::GetShownText() const {
    const std::wstring text = GetLBText(m_curSel);
    // Without DT_END_ELLIPSIS the full text is shown. Otherwise dottedMode "middle" cuts in the
    // middle and any other value cuts at the end, to a width of at least 1.
    if (!(GetTextAlign() & DT_END_ELLIPSIS))
        return text;
    CWindowTextMeasurer measurer(this);
    const int width = std::max(1, GetTextRect().Width());
    return m_dottedMode == L"middle" ? EllipsizeTextMiddle(text, &measurer, width)
                                     : EllipsizeTextEnd(&measurer, text, width);
}

void SComboBoxEx::OnPaint(CRenderTarget* rt) {
    // Icon and text are drawn only when a row is selected and there is no edit part.
    if (m_curSel >= 0 && !GetEditPart()) {
        // The row's image index picks the skin frame, capped at the last state so that a larger
        // index still draws.
        if (m_list->GetItemImage(m_curSel) != -1)
            if (SkinPtr skin = FindNamedSkin(m_list->GetIconSkinName(), GetScale()))
                skin->Draw(rt, GetIconRect(), std::min(m_list->GetItemImage(m_curSel), skin->GetStates() - 1));
        // Only the horizontal alignment bits are kept; the text is always one vertically centred
        // line.
        const uint32_t align = GetTextAlign() & (DT_CENTER | DT_RIGHT);
        DrawControlText(rt, GetFont(), IsDisabled(true) ? ControlColors::kTextDisabled : GetTextColor(), GetShownText(),
                        GetTextRect(), align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The drop button: a chevron pointing down (up while open).
    const CRect client = GetClientRect();
    // Unscaled, s is 4 and the points are (c.x-4, c.y-2), (c.x, c.y+2), (c.x+4, c.y-2), a V
    // pointing down. While the drop-down is open, dir is -1 and mirrors it upwards.
    const int s = ScaleValue(4, GetScale());
    const CPoint c(client.right - ArrowRoom() / 2, client.top + client.Height() / 2);
    const int dir = m_dropDownEx ? -1 : 1;
    rt->DrawPolyline(
        {CPoint(c.x - s, c.y - dir * s / 2), CPoint(c.x, c.y + dir * s / 2), CPoint(c.x + s, c.y - dir * s / 2)},
        CPen{ControlColors::kThumbHover, std::max(1, ScaleValue(1.5f, GetScale())), PenStyle::Solid});
}

void SComboBoxEx::OnScaleChanged(int scale) {
    SComboBase::OnScaleChanged(scale);
    // The list gets the scale directly only while it has no parent, that is, outside the
    // drop-down.
    if (!m_list->GetParent())
        m_list->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(scale));
}

void SComboBoxEx::OnLanguageChanged() {
    // Language follows the same rule, and the list is told before the box.
    if (!m_list->GetParent())
        m_list->SSendMessage(UM_SETLANGUAGE);
    SComboBase::OnLanguageChanged();
}

}  // namespace SOUI
