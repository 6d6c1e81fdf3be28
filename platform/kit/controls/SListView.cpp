/*
 * Shows an adapter's rows through pooled item panels, keeping panels only for rows in the visible
 * band. SetAdapter and onChanged mark the data dirty and request a layout, and LayoutRows then
 * hands panels out, refills them through getView and places them by scroll position and column.
 * The scroll bar's position is the pixel offset of the content. Clicks on panels and the arrow
 * keys go through SelectByUser, which fires the cancellable change event. SetSel changes the
 * selection without events. The selected row's background is painted under its panel, and the bar
 * is painted over the rows.
 */
#include "platform/kit/controls/SListView.h"

#include "platform/kit/controls/ItemTemplate.h"

#include <algorithm>
#include <utility>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

SListView::SListView() { SetAttribute(L"focusable", L"1"); }

SListView::~SListView() {
    if (m_adapter)
        m_adapter->unregisterDataSetObserver(this);
}

// The observer moves from the old adapter to the new one before any row is built, so only the
// current adapter can call onChanged.
void SListView::SetAdapter(ILvAdapter* adapter) {
    if (m_adapter)
        m_adapter->unregisterDataSetObserver(this);
    m_adapter = adapter;
    if (m_adapter)
        m_adapter->registerDataSetObserver(this);
    // Another adapter's rows: no panel is kept.
    for (auto& [row, panel] : m_visible) {
        panel->SetVisible(false, false);
        m_panels.Return(panel);
    }
    m_visible.clear();
    // Row indexes of the old adapter mean nothing for the new one, so the selection and the scroll
    // offset start over.
    m_sel = -1;
    m_bar.SetPos(0);
    onChanged();
}

void SListView::onChanged() {
    // The next layout fills every visible row again. A row still shown keeps its panel, so
    // that a press, the capture or the focus inside it stays with it; rows gone give theirs back.
    m_refill = true;
    // With no adapter every kept panel goes back to the pool and the selection clears.
    const int count = m_adapter ? m_adapter->getCount() : 0;
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it->first < count) {
            ++it;
            continue;
        }
        it->second->SetVisible(false, false);
        m_panels.Return(it->second);
        it = m_visible.erase(it);
    }
    if (m_sel >= count)
        m_sel = -1;
    RequestRelayout();
    Invalidate();
}

pugi::xml_node SListView::TemplateFor(int viewType) const {
    return ItemTemplateFor(m_template.document_element(), m_adapter ? m_adapter->getViewTypeCount() : 0, viewType);
}

SItemPanel* SListView::TakePanel(int viewType) {
    // The callback builds the panel from its view type's template and routes the panel's click to
    // OnPanelClick.
    return m_panels.Take(this, viewType, [&](SItemPanel& panel) {
        if (pugi::xml_node tmpl = TemplateFor(viewType))
            panel.InitFromXml(tmpl);
        panel.SubscribeEvent(EVT_ITEMPANEL_CLICK, Subscriber(&SListView::OnPanelClick, this));
    });
}

size_t SListView::GetPanelCount() const { return m_panels.GetCount(); }

SItemPanel* SListView::GetItemPanel(int index) const {
    auto it = m_visible.find(index);
    return it == m_visible.end() ? nullptr : it->second;
}

void SListView::UpdateChildrenPosition() { LayoutRows(); }

void SListView::LayoutRows() {
    const CRect client = GetClientRect();
    const int count = m_adapter ? m_adapter->getCount() : 0;
    // A height of at least 1 keeps the divisions by h below from dividing by zero.
    const int h = std::max(1, GetItemHeight());
    const int sb = m_sbWidth.ToPixels(GetScale());
    // Whether the bar is needed depends on the columns, which depend on the bar: try without it first.
    int cols = std::max(1, GetColumnCount(client.Width()));
    // Line count rounds up: 7 items in 3 columns make (7+2)/3 = 3 lines, so the content is 3*h
    // high.
    m_bar.SetRange((count + cols - 1) / cols * h, client.Height());
    CRect list = client;
    if (m_bar.IsNeeded()) {
        list.right -= sb;
        cols = std::max(1, GetColumnCount(list.Width()));
        m_bar.SetRange((count + cols - 1) / cols * h, client.Height());
    }
    // The bar's rectangle is set even when it is not needed; painting and hit tests are left to
    // the bar.
    m_bar.SetRect(CRect(client.right - sb, client.top, client.right, client.bottom));
    const int itemWidth = GetItemWidth(list.Width());
    const int pos = m_bar.GetPos();
    // Example with h=40, one column, a 150-pixel list and pos=50: first = 1 and last =
    // ((50+149)/40+1)*1-1 = 4, so rows 1 to 4 get panels, row 1 at top -10.
    const int first = pos / h * cols;
    const int last = std::min(count - 1, ((pos + list.Height() - 1) / h + 1) * cols - 1);
    std::map<int, SItemPanel*> visible;
    // Items still shown keep their panels; the others return to the pools first, so that they can be reused.
    for (auto& [item, panel] : m_visible) {
        // A kept panel is reused only if the adapter still gives its row the same view type;
        // otherwise the row takes a panel of the right type below.
        if (item >= first && item <= last && m_adapter->getItemViewType(item) == panel->GetViewType()) {
            visible[item] = panel;
        } else {
            panel->SetVisible(false, false);
            m_panels.Return(panel);
        }
    }
    // The flag is cleared here, so one data change refills the kept panels only once; later
    // scrolls leave them as they are.
    const bool refill = std::exchange(m_refill, false);
    for (int item = first; item <= last; ++item) {
        SItemPanel* panel = nullptr;
        if (auto it = visible.find(item); it != visible.end()) {
            panel = it->second;
            if (refill)
                m_adapter->getView(item, panel, TemplateFor(panel->GetViewType()));
        } else {
            panel = TakePanel(m_adapter->getItemViewType(item));
            panel->SetItemIndex(item);
            panel->SetVisible(true, false);
            m_adapter->getView(item, panel, TemplateFor(panel->GetViewType()));
            visible[item] = panel;
        }
        // Row tops subtract the scroll offset, so partly hidden rows get negative or overhanging
        // rectangles.
        const int top = list.top + item / cols * h - pos, left = list.left + item % cols * itemWidth;
        panel->Move(CRect(left, top, left + itemWidth, top + h));
    }
    m_visible = std::move(visible);
    // Saved for the arrow keys and EnsureVisible, which need the last layout's column count.
    m_columns = cols;
}

bool SListView::SetSel(int index) {
    const int count = m_adapter ? m_adapter->getCount() : 0;
    // -1 is accepted and clears the selection.
    if (index < -1 || index >= count)
        return false;
    m_sel = index;
    Invalidate();
    return true;
}

void SListView::SelectByUser(int index) {
    if (index == m_sel)
        return;
    EventLVSelChanging changing(this);
    changing.oldSel = m_sel;
    changing.newSel = index;
    FireEvent(changing);
    // A subscriber that sets cancel leaves the selection and the changed event untouched.
    if (changing.cancel)
        return;
    const int old = m_sel;
    SetSel(index);
    EventLVSelChanged changed(this);
    changed.oldSel = old;
    changed.newSel = index;
    FireEvent(changed);
}

bool SListView::OnPanelClick(EventArgs* evt) {
    auto* panel = dynamic_cast<SItemPanel*>(evt->sender);
    // The keys move the selection after a click on a row; a press into a control of the row
    // that has the keyboard leaves it there.
    if (!panel || !HoldsFocus(panel))
        SetFocus();
    if (panel)
        SelectByUser(panel->GetItemIndex());
    // Returning false lets the click event keep going to other subscribers.
    return false;  // the host may want the click too
}

bool SListView::HoldsFocus(const SWindow* panel) const {
    const ISwndContainer* container = GetContainer();
    // Walks from the window holding the focus up through its parents, so focus on any control
    // nested inside the panel counts.
    for (SWindow* w = container ? FromSwnd(container->GetFocus()) : nullptr; w; w = w->GetParent())
        if (w == panel)
            return true;
    return false;
}

bool SListView::SetScrollPos(int pos) {
    if (!m_bar.SetPos(pos))
        return false;
    LayoutRows();
    Invalidate();
    return true;
}

void SListView::EnsureVisible(int index) {
    const int h = GetItemHeight(), page = GetClientRect().Height();
    const int line = index / std::max(1, m_columns);
    if (line * h < m_bar.GetPos())
        SetScrollPos(line * h);
    else if ((line + 1) * h > m_bar.GetPos() + page)
        SetScrollPos((line + 1) * h - page);
}

const SAttrTable<SListView>& SListView::GetAttributeTable() {
    using L = SListView;
    using V = const std::wstring&;
    static const SAttrTable<SListView> table{
        {L"itemheight", [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_itemHeight); }},
        {L"sbwidth", [](L& l, V v, bool) { return ParseSizeAttr(v, l.m_sbWidth); }},
        {L"colorselbkgnd", [](L& l, V v, bool) { return ParseColorAttr(v, l.m_colorSel); }},
    };
    return table;
}

HRESULT SListView::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the table knew the name and puts its result in hr; unknown names fall
    // to SWindow.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SListView::OnInitFinished(pugi::xml_node node) {
    // Only the first template child is kept; TemplateFor reads it back as m_template's root
    // element.
    if (pugi::xml_node tmpl = node.child("template"))
        m_template.append_copy(tmpl);
}

BOOL SListView::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_MOUSEWHEEL: {
        if (!m_bar.IsNeeded())
            return 0;
        const int notches = CScrollBarPart::WheelNotches(wParam);
        // The bar's position drops as the notch count rises, so a positive count scrolls toward
        // the top, by three rows' height per notch.
        SetScrollPos(m_bar.GetPos() - notches * 3 * GetItemHeight());
        return 1;
    }
    case WM_LBUTTONDOWN:
        SetFocus();
        SetCapture();
        // When the bar's press handler answers true, the rows are laid out again for the bar's
        // position.
        if (m_bar.OnLButtonDown(pt))
            SetScrollPos(m_bar.GetPos()), LayoutRows();
        Invalidate();
        return 1;
    case WM_MOUSEMOVE:
        if (m_bar.OnMouseMove(pt)) {
            LayoutRows();
            Invalidate();
        }
        return 1;
    case WM_LBUTTONUP:
        m_bar.OnLButtonUp();
        ReleaseCapture();
        Invalidate();
        return 1;
    case WM_KEYDOWN: {
        const int count = m_adapter ? m_adapter->getCount() : 0;
        const int cols = std::max(1, m_columns);
        int target = -1;
        // With no selection, Down picks row 0; Up from -1 gives a negative target and is ignored.
        if (wParam == VK_DOWN)
            target = m_sel < 0 ? 0 : m_sel + cols;
        else if (wParam == VK_UP)
            target = m_sel - cols;
        else if (wParam == VK_RIGHT && cols > 1)
            target = m_sel + 1;
        else if (wParam == VK_LEFT && cols > 1)
            target = m_sel - 1;
        else
            return 0;
        // A move past either end is swallowed (answers 1) without changing the selection: Down
        // from 4 in 3 columns with 7 rows aims at 7 and stops.
        if (target < 0 || target >= count)
            return 1;
        SelectByUser(target);
        EnsureVisible(m_sel);
        return 1;
    }
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SListView::BeforePaint(CRenderTarget* rt) {
    SWindow::BeforePaint(rt);
    // Only a visible selected row has a panel, so an off-screen selection paints nothing; the fill
    // comes before the panels paint and so sits under them.
    if (SItemPanel* panel = GetItemPanel(m_sel))
        rt->FillSolidRect(panel->GetWindowRect(), m_colorSel.IsNone() ? ControlColors::kSelection : m_colorSel);
}

void SListView::AfterPaint(CRenderTarget* rt) { m_bar.Draw(rt, nullptr, false); }

}  // namespace SOUI
