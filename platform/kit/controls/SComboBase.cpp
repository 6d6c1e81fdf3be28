/*
 * Implements what all combo boxes share: the selection index, an optional edit part, the frame and
 * arrow, and opening the drop-down. DropDown sizes and places an SDropDownWnd under the box and
 * points m_dropDown at it while its nested loop runs. It then turns the close code back into an
 * index: 0 means nothing was chosen, and n means entry n - 1. Subclasses supply the entries and
 * the content sizes. The box puts text into the edit part through SyncEditPart and hears its
 * changes through OnEditNotify.
 */
#include "platform/kit/controls/SComboBase.h"

#include <algorithm>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {
namespace {

constexpr UINT VK_F4 = 0x73;
constexpr int kEditPartId = -100;

}  // namespace

SComboBase::SComboBase() { SetAttribute(L"focusable", L"1"); }

bool SComboBase::SetCurSel(int index) {
    // -1 is accepted and clears the selection. An unchanged index neither touches the edit part
    // nor repaints.
    if (index < -1 || index >= GetCount())
        return false;
    if (index != m_curSel) {
        m_curSel = index;
        SyncEditPart();
        Invalidate();
    }
    return true;
}

void SComboBase::CreateEditPart() {
    // Only one edit part is ever made; later calls do nothing.
    if (m_edit)
        return;
    SAutoRefPtr<SEdit> edit = SAutoRefPtr<SEdit>::Adopt(new SEdit());
    edit->SetID(kEditPartId);
    // The box draws the frame; the edit part only its text.
    edit->SetAttribute(L"colorBkgnd", L"#00000000", true);
    edit->SetAttribute(L"padding", L"8,0,2,0", true);
    edit->SetKeyForwarding(this);
    // The edit part's change notifications are caught here and sent again from the box.
    edit->SubscribeEvent(EVT_RE_NOTIFY, Subscriber(&SComboBase::OnEditNotify, this));
    InsertChild(edit.get());
    m_edit = edit.get();
    SyncEditPart();
}

void SComboBase::SyncEditPart() {
    if (!m_edit)
        return;
    // The old event mask is saved and a zero mask set while the text goes in, so the selected
    // entry's text reaches the edit part without an EN_CHANGE. The saved mask is restored
    // afterwards.
    const LRESULT mask = m_edit->SSendMessage(EM_SETEVENTMASK, 0, 0);
    m_edit->SetWindowText(GetLBText(m_curSel));
    m_edit->SSendMessage(EM_SETEVENTMASK, 0, mask);
}

bool SComboBase::OnEditNotify(EventArgs* e) {
    // The box speaks for its edit part.
    e->bubbleUp = false;
    EventRENotify own(this);
    own.iNotify = static_cast<EventRENotify*>(e)->iNotify;
    FireEvent(own);
    return true;
}

std::wstring SComboBase::GetText() const { return m_edit ? m_edit->GetText() : GetLBText(m_curSel); }

void SComboBase::SetWindowText(const std::wstring& text) {
    if (m_edit)
        m_edit->SetWindowText(text);
}

int SComboBase::ArrowRoom() const { return ScaleValue(24, GetScale()); }

void SComboBase::UpdateChildrenPosition() {
    SWindow::UpdateChildrenPosition();
    if (m_edit) {
        const CRect client = GetClientRect();
        // The edit part fills the client area except the arrow's room on the right.
        m_edit->Move(CRect(client.left, client.top, client.right - ArrowRoom(), client.bottom));
    }
}

void SComboBase::SelectByUser(int index) {
    // Nothing happens for a negative index, an index out of range or the current selection, so
    // EventCBSelChange fires only on a real change.
    if (index < 0 || index >= GetCount() || index == m_curSel)
        return;
    EventCBSelChange e(this);
    e.oldSel = m_curSel;
    e.newSel = index;
    // The selection is applied before the event fires, so handlers already see it; oldSel was
    // captured first.
    SetCurSel(index);
    FireEvent(e);
}

int SComboBase::DropDown() {
    // Opening again while already open, or while disabled, is refused with -1.
    if (m_dropDown || IsDisabled(true))
        return -1;
    TypedEvent<EVT_CB_DROPDOWN> opening(this);
    FireEvent(opening);
    const CRect rc = GetWindowRect();
    CPoint origin;
    HWND hostWnd = nullptr;
    if (ISwndContainer* container = GetContainer()) {
        hostWnd = container->GetHostHwnd();
        // The box's rectangle is relative to the host window; adding the host's top-left gives the
        // screen position passed to DoDropDown.
        if (SHostWnd* host = SHostWnd::FromHwnd(hostWnd))
            origin = host->GetNativeRect().TopLeft();
    }
    // Example: a box 120 wide, wrapped content wanting 180 and a maximum of 150 give a drop-down
    // 150 wide. A maximum of 0 applies no limit.
    int width = rc.Width();
    if (m_dropWrapContent)
        width = std::max(width, GetDropDownContentWidth());
    if (m_dropMaxWidth.ToPixels(GetScale()) > 0)
        width = std::min(width, m_dropMaxWidth.ToPixels(GetScale()));
    // The height is the content's height capped by dropHeight, and never below 1.
    const int height = std::max(1, std::min(DropHeight(), GetDropDownContentHeight()));
    // The drop-down opens 2 pixels below the box. anchorTop, 2 pixels above the box's top, is
    // where DoDropDown moves it when it would leave the work area.
    const CRect screen(CPoint(origin.x + rc.left, origin.y + rc.bottom + 2), CSize(width, height));
    // The extra reference keeps the box alive while the nested loop runs, even if a handler
    // releases it meanwhile.
    SAutoRefPtr<SWindow> keep(this);
    SDropDownWnd dropDown(this);
    // m_dropDown points at a stack object. It is cleared as soon as DoDropDown returns, before
    // OnDropDownClosed runs.
    m_dropDown = &dropDown;
    Invalidate();
    const int code = dropDown.DoDropDown(screen, origin.y + rc.top - 2, hostWnd, GetScale());
    m_dropDown = nullptr;
    OnDropDownClosed();
    Invalidate();
    // A close code n > 0 stands for entry n - 1; 0 means the drop-down closed without a choice.
    if (code > 0)
        SelectByUser(code - 1);
    return code > 0 ? code - 1 : -1;
}

const SAttrTable<SComboBase>& SComboBase::GetAttributeTable() {
    using C = SComboBase;
    using V = const std::wstring&;
    constexpr auto maxWidth = [](C& c, V v, bool) { return ParseSizeAttr(v, c.m_dropMaxWidth); };
    constexpr auto wrapContent = [](C& c, V v, bool) {
        c.m_dropWrapContent = ParseBool(v);
        return S_FALSE;
    };
    static const SAttrTable<SComboBase> table{
        {L"dropheight", [](C& c, V v, bool) { return ParseSizeAttr(v, c.m_dropHeight); }},
        // The misspelt names are the ones layouts were written with.
        {L"dropdownmaxwidth", maxWidth},
        {L"dropdwonmaxwidth", maxWidth},
        {L"dropdownwrapcontent", wrapContent},
        {L"dropdwonwrapcontent", wrapContent},
        {L"cursel",
         [](C& c, V v, bool) {
             // curSel is not checked against the entry count here, because entries can be loaded
             // after the attributes. SComboBox drops an out-of-range value once its items are in.
             std::optional<int> n = ParseInt(v);
             if (!n || *n < -1)
                 return E_FAIL;
             c.m_curSel = *n;
             return S_OK;
         }},
        {L"dropdown",
         [](C& c, V v, bool) {
             // "0" creates the edit part; any true value leaves the box as it is, so an edit part,
             // once made, stays.
             if (!ParseBool(v))
                 c.CreateEditPart();
             return S_FALSE;
         }},
    };
    return table;
}

HRESULT SComboBase::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the name is in this table and leaves that setter's result in hr. Names
    // the table lacks go to SWindow.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

BOOL SComboBase::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        // A press on the box gives the focus to the edit part when there is one, so typing goes
        // there.
        if (m_edit)
            m_edit->SetFocus();
        else
            SetFocus();
        return 1;
    case WM_LBUTTONUP:
        DropDown();
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const bool alt = (KeyModifiersOf(lParam) & kModAlt) != 0;
        // Example: with no selection, Down selects entry 0, and so does Up, since max(0, -2) is 0.
        // Down on the last entry, or any arrow in an empty box, asks for an index that
        // SelectByUser ignores.
        if (wParam == VK_F4 || (alt && wParam == VK_DOWN))
            DropDown();
        else if (wParam == VK_DOWN)
            SelectByUser(std::min(GetCount() - 1, m_curSel + 1));
        else if (wParam == VK_UP)
            SelectByUser(std::max(0, m_curSel - 1));
        else
            return 0;
        return 1;
    }
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SComboBase::BeforePaint(CRenderTarget* rt) {
    // A skin or background colour from the layout takes over the whole background. The flat frame
    // below is drawn only when neither is set.
    if (GetSkin() || !GetBkgndColor().IsNone()) {
        SWindow::BeforePaint(rt);
        return;
    }
    namespace C = ControlColors;
    const CRect rc = GetWindowRect();
    const bool active = m_dropDown || IsFocused() || (m_edit && m_edit->IsFocused());
    // The border colour goes by priority: disabled first, then open or focused (the box or its
    // edit part), then hovered.
    const CColor border = IsDisabled(true)                ? C::kRail
                          : active                        ? C::kAccent
                          : (GetState() & WndState_Hover) ? C::kBorderHover
                                                          : C::kBorder;
    rt->FillRoundRect(rc, CSize(4, 4), IsDisabled(true) ? C::kFaceDisabled : C::kFace);
    rt->DrawRoundRect(rc, CSize(4, 4), CPen{border, 1, PenStyle::Solid});
}

void SComboBase::OnPaint(CRenderTarget* rt) {
    const CRect client = GetClientRect();
    const int arrowRoom = ArrowRoom();
    // With an edit part, the edit child draws the text itself.
    if (!m_edit) {
        CRect text(client.left + ScaleValue(8, GetScale()), client.top, client.right - arrowRoom, client.bottom);
        DrawControlText(rt, GetFont(), IsDisabled(true) ? ControlColors::kTextDisabled : GetTextColor(),
                        GetLBText(m_curSel), text,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // A chevron pointing down (up while open).
    const int s = ScaleValue(4, GetScale());
    const CPoint c(client.right - arrowRoom / 2, client.top + client.Height() / 2);
    // dir flips the vertical offsets. Example: with s = 4 the points are (x-4, y-2), (x, y+2) and
    // (x+4, y-2) around the arrow's centre, a downward chevron; while open the signs swap.
    const int dir = m_dropDown ? -1 : 1;
    rt->DrawPolyline(
        {CPoint(c.x - s, c.y - dir * s / 2), CPoint(c.x, c.y + dir * s / 2), CPoint(c.x + s, c.y - dir * s / 2)},
        CPen{ControlColors::kThumbHover, std::max(1, ScaleValue(1.5f, GetScale())), PenStyle::Solid});
}

}  // namespace SOUI
