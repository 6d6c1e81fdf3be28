/*
 * A multi-column list whose rows are item panels built from the layout's <template> and filled by
 * an IMcAdapterEx; a header child supplies the columns, and each row's cells, found by the
 * adapter's column names, are placed at the header's column widths. A row locator maps scroll
 * positions to rows, with one fixed height or a height per row. RefreshRows keeps panels only for
 * rows inside the view, reusing a panel that already shows the same row and view type and sending
 * the rest to an idle pool per view type. Data, scale and size changes all end in recomputing the
 * bars, placing the header and refreshing the rows; an invalidation waits for the next paint.
 * Painting draws the rows clipped below the header, then a band-selection rectangle or a drop
 * line, then the bars.
 */
#include "ui/kit/SMCListViewEx.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/ItemTemplate.h"
#include "platform/kit/controls/SHeaderCtrl.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/render/CPen.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/SMcItemPanel.h"

namespace SOUI {

SMCListViewEx::SMCListViewEx() { SetAttribute(L"focusable", L"1"); }

SMCListViewEx::~SMCListViewEx() {
    // Both the destructor and OnDestroy detach from the adapter, so an adapter left after
    // OnDestroy has already been nulled and is not touched twice.
    if (m_adapter)
        m_adapter->UnregisterMcObserver(this);
    DestroyPanels();
}

void SMCListViewEx::OnDestroy() {
    if (m_adapter)
        m_adapter->UnregisterMcObserver(this);
    m_adapter = nullptr;
    DestroyPanels();
}

// Scales the color's own alpha by bandAlpha / 256; 255 returns the color unchanged. Example: alpha
// 200 with bandAlpha 128 gives 200 * 128 >> 8 = 100.
CColor SMCListViewEx::BandFillColor(CColor color, int bandAlpha) {
    if (bandAlpha == 255)
        return color;
    const uint32_t alpha = (static_cast<uint32_t>(color.Alpha()) * static_cast<uint32_t>(bandAlpha)) >> 8;
    return CColor(color.Red(), color.Green(), color.Blue(), static_cast<uint8_t>(std::min<uint32_t>(alpha, 255)));
}

int64_t SMCListViewEx::Now() const {
    IKitBackend* backend = GetThreadBackend();
    // Without a thread backend the clock reads 0.
    return backend ? backend->GetTickMs() : 0;
}

// ---- creation ----

void SMCListViewEx::OnInitFinished(pugi::xml_node node) {
    // The row template is the list's own; every other element is a child window.
    pugi::xml_document children;
    // The children are created from a copy with every <template> removed, so the row template
    // never becomes a real child window.
    pugi::xml_node copy = children.append_copy(node);
    while (pugi::xml_node tmpl = copy.child("template"))
        copy.remove_child(tmpl);
    CreateChildren(copy);
    if (pugi::xml_node tmpl = node.child("template")) {
        m_template.append_copy(tmpl);
        const std::optional<SLayoutSize> height =
            SLayoutSize::Parse(platform::Utf8ToWide(tmpl.attribute("itemHeight").value()));
        // A positive "itemHeight" gives one fixed height for every row; otherwise rows are
        // flexible, starting from "defHeight" (30dp when absent or unparsable).
        if (height && height->value > 0) {
            SetRowLocator(std::make_unique<CMcRowLocator>(CMcRowLocator::Kind::Fixed, *height, m_dividerSize));
        } else {
            const std::optional<SLayoutSize> def =
                SLayoutSize::Parse(platform::Utf8ToWide(tmpl.attribute("defHeight").as_string("30dp")));
            SetRowLocator(std::make_unique<CMcRowLocator>(CMcRowLocator::Kind::Flexible,
                                                          def.value_or(SLayoutSize::Dp(30)), m_dividerSize));
        }
    }
    // Only the first child of class "header" is used; without one the list has no columns, and
    // cells are never placed.
    for (size_t i = 0; i < GetChildrenCount() && !m_header; ++i)
        if (GetChild(i)->IsClass(L"header"))
            m_header = static_cast<SHeaderCtrl*>(GetChild(i));
    if (!m_header)
        return;
    // Resizing or swapping columns only re-places cells; a header click may ask the adapter to
    // sort.
    m_header->SubscribeEvent(EVT_HEADER_ITEMCHANGING, Subscriber(&SMCListViewEx::OnHeaderChanged, this));
    m_header->SubscribeEvent(EVT_HEADER_ITEMSWAP, Subscriber(&SMCListViewEx::OnHeaderChanged, this));
    m_header->SubscribeEvent(EVT_HEADER_CLICK, Subscriber(&SMCListViewEx::OnHeaderClick, this));
}

void SMCListViewEx::SetRowLocator(std::unique_ptr<CMcRowLocator> locator) {
    m_locator = std::move(locator);
    // The new locator gets the current scale and row count before the refresh; OnDataChanged
    // returns at once while there is no adapter.
    m_locator->SetScale(SWindow::GetScale());
    m_locator->SetCount(RowCount());
    OnDataChanged();
}

pugi::xml_node SMCListViewEx::TemplateFor(int viewType) const {
    // Without an adapter the view type count is 0.
    return ItemTemplateFor(m_template.document_element(), m_adapter ? m_adapter->getViewTypeCount() : 0, viewType);
}

// ---- adapter ----

BOOL SMCListViewEx::SetAdapter(IMcAdapterEx* adapter) {
    // Without a template nothing changes and 0 is returned.
    if (!HasTemplate())
        return 0;
    if (m_adapter) {
        m_adapter->UnregisterMcObserver(this);
        // Panels of the old adapter are dropped, since their content and view types belong to it.
        DestroyPanels();
    }
    m_adapter = adapter;
    // The current row is forgotten on every adapter change, including a detach.
    m_curRow = -1;
    m_locator->SetCount(RowCount());
    if (!m_adapter)
        return 1;
    m_adapter->RegisterMcObserver(this);
    OnDataChanged();
    return 1;
}

// Only marks the rows stale and asks for a paint; OnPaint runs RefreshRows before drawing.
void SMCListViewEx::onInvalidated() {
    m_dataInvalidated = true;
    Invalidate();
}

void SMCListViewEx::OnDataChanged() {
    if (!m_adapter || !m_locator)
        return;
    m_locator->SetCount(RowCount());
    // A current row that no longer exists is cleared, without selection events.
    if (m_curRow >= RowCount())
        m_curRow = -1;
    // Bars first, then the header in the view those bars leave, then the bars again against that
    // header, then the rows.
    RecalcScrollBars();
    PlaceHeader();
    RecalcScrollBars();
    RefreshRows();
    Invalidate();
}

// ---- geometry ----

int SMCListViewEx::GetHeaderHeight() const { return m_headerHeight.ToPixels(SWindow::GetScale()); }

int SMCListViewEx::HeaderWidth() const { return m_header ? m_header->GetTotalWidth() : 0; }

CRect SMCListViewEx::GetViewClient() const {
    CRect rc = GetClientRect();
    // Index 1 is the vertical bar (takes width on the right), index 0 the horizontal one (takes
    // height at the bottom); the max keeps the rectangle from turning inside out.
    if (m_barShown[1])
        rc.right = std::max(rc.left, rc.right - BarWidth());
    if (m_barShown[0])
        rc.bottom = std::max(rc.top, rc.bottom - BarWidth());
    return rc;
}

CRect SMCListViewEx::GetListRect() const {
    CRect rc = GetViewClient();
    rc.top += GetHeaderHeight();
    return rc;
}

// Rows start below the header and move against both scroll positions. Example: header 24, row at
// position 90, vertical position 40: rc.top = client.top + 24 + 90 - 40 = client.top + 74.
CRect SMCListViewEx::RowRect(int row) const {
    const CRect client = GetViewClient();
    CRect rc;
    rc.left = client.left - Bar(false).GetPos();
    rc.top = client.top + GetHeaderHeight() + (m_locator ? m_locator->RowToPosition(row) : 0) - Bar(true).GetPos();
    rc.right = rc.left + HeaderWidth();
    rc.bottom = rc.top + (m_locator ? m_locator->GetRowHeight(row) : 0);
    return rc;
}

// Only visible panels are tested, in window coordinates.
SItemPanel* SMCListViewEx::RowAtPoint(CPoint pt) const {
    for (const VisibleRow& v : m_visible)
        if (v.panel->GetWindowRect().PtInRect(pt))
            return v.panel.get();
    return nullptr;
}

SItemPanel* SMCListViewEx::GetRowPanel(int row) const {
    // Visible rows are consecutive from m_firstRow, so the row minus m_firstRow indexes m_visible
    // directly.
    if (m_firstRow < 0 || row < m_firstRow || row >= m_firstRow + static_cast<int>(m_visible.size()))
        return nullptr;
    return m_visible[row - m_firstRow].panel.get();
}

// Visible panels plus every idle one in the pool.
size_t SMCListViewEx::GetPanelCount() const {
    size_t n = m_visible.size();
    for (const auto& [type, idle] : m_recycle)
        n += idle.size();
    return n;
}

void SMCListViewEx::RecalcScrollBars() {
    const int contentW = HeaderWidth();
    const int contentH = m_locator ? m_locator->GetTotalHeight() : 0;
    const CRect client = GetClientRect();
    CRect view = client;
    view.top += GetHeaderHeight();
    if (view.bottom < view.top)
        view.bottom = view.top;
    const int viewW = view.Width(), viewH = view.Height(), sb = BarWidth();
    CScrollBarPart& v = Bar(true);
    CScrollBarPart& h = Bar(false);
    m_barShown[0] = m_barShown[1] = false;
    // A vertical bar is needed when the rows overflow, or when they fit by less than a bar's
    // height and a horizontal bar, which would take that height, is needed too. Example: view 100,
    // content 95, bar 6, content wider than the view: 100 < 101, so both bars show.
    if (viewH < contentH || (viewH < contentH + sb && viewW < contentW && m_hscrollShow)) {
        if (m_vscrollShow) {
            m_barShown[1] = true;
            v.SetRange(contentH, viewH);
        }
        // Only a bar that shows takes width from the view.
        const int vbar = m_barShown[1] ? sb : 0;
        if (m_hscrollShow && viewW - vbar < contentW) {
            m_barShown[0] = true;
            // A horizontal bar shortens the vertical page by its height.
            if (m_vscrollShow)
                v.SetRange(contentH, std::max(viewH - sb, 0));
            h.SetRange(contentW, std::max(viewW - vbar, 0));
        } else {
            // A bar that is not needed gets a page equal to its range and position 0, which also
            // undoes any earlier scroll.
            h.SetRange(viewW, viewW);
            h.SetPos(0);
        }
    } else {
        v.SetRange(viewH, viewH);
        v.SetPos(0);
        if (m_hscrollShow && viewW < contentW) {
            m_barShown[0] = true;
            h.SetRange(contentW, viewW);
        } else {
            h.SetRange(viewW, viewW);
            h.SetPos(0);
        }
    }
    // SetRange keeps each position inside its range (position + page never past the content).
    v.SetRect(CRect(client.right - sb, client.top, client.right, client.bottom - (m_barShown[0] ? sb : 0)));
    h.SetRect(CRect(client.left, client.bottom - sb, client.right - (m_barShown[1] ? sb : 0), client.bottom));
    Invalidate();
}

void SMCListViewEx::PlaceHeader() {
    if (!m_header)
        return;
    const CRect client = GetViewClient();
    // The header's left edge moves with the horizontal scroll so it stays over its columns; its
    // right edge stays at the view's right.
    m_header->Move(CRect(client.left - Bar(false).GetPos(), client.top, client.right, client.top + GetHeaderHeight()));
}

void SMCListViewEx::UpdateChildrenPosition() {
    // The size changed (or a child asked for a layout): bars, header, then the rows in the new columns.
    RecalcScrollBars();
    PlaceHeader();
    RecalcScrollBars();
    PlaceHeader();
    RefreshRows();
}

void SMCListViewEx::PlaceCells(SItemPanel* panel) {
    if (!m_header || !m_adapter)
        return;
    const CRect rc = panel->GetWindowRect();
    int x = 0;
    // Cells sit side by side at the running sum of column widths; a hidden column has width 0, so
    // its cell gets an empty rectangle.
    for (int col = 0; col < m_header->GetItemCount(); ++col) {
        const int w = m_header->GetItemWidth(col);
        if (SWindow* cell = panel->FindChildByName(m_adapter->GetColumnName(col), 1))
            cell->Move(CRect(rc.left + x, rc.top, rc.left + x + w, rc.bottom));
        x += w;
    }
}

SAutoRefPtr<SItemPanel> SMCListViewEx::MakePanel(int viewType) {
    // The last idle panel of that view type is reused as it is; only a new panel gets its
    // container, scale, template and click handler.
    auto& idle = m_recycle[viewType];
    if (!idle.empty()) {
        SAutoRefPtr<SItemPanel> panel = idle.back();
        idle.pop_back();
        return panel;
    }
    SAutoRefPtr<SItemPanel> panel = SAutoRefPtr<SItemPanel>::Adopt(new SMcItemPanel());
    panel->SetViewType(viewType);
    panel->SetContainer(this);
    // The scale message is sent only when the new panel's scale differs from the list's.
    if (panel->GetScale() != SWindow::GetScale())
        panel->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(SWindow::GetScale()));
    if (pugi::xml_node tmpl = TemplateFor(viewType))
        panel->InitFromXml(tmpl);
    panel->SubscribeEvent(EVT_ITEMPANEL_CLICK, Subscriber(&SMCListViewEx::OnPanelClick, this));
    return panel;
}

void SMCListViewEx::ReleasePanel(SItemPanel* panel) {
    // A hovered panel gets its mouse-leave before it goes idle, so its hover look is not kept.
    if (panel == m_hoverPanel) {
        panel->SSendMessage(WM_MOUSELEAVE);
        m_hoverPanel = nullptr;
    }
    // The check state is cleared with events muted; RefreshRows sets it again from the adapter
    // when the panel is reused.
    if (panel->IsChecked()) {
        panel->SetEventMute(true);
        panel->ModifyState(0, WndState_Check, false);
        panel->SetEventMute(false);
    }
    // Pointers to the panel are cleared so no capture or press goes on acting on a hidden panel.
    if (panel == m_capturePanel)
        m_capturePanel = nullptr;
    if (panel == m_pressPanel)
        m_pressPanel = nullptr;
    panel->SetEventMute(true);
    panel->SetVisible(false, false);
    panel->SetEventMute(false);
    m_recycle[panel->GetViewType()].emplace_back(panel);
}

void SMCListViewEx::DestroyPanels() {
    // The vector keeps a reference to every panel while both lists are cleared, so each one still
    // exists when it is detached from the list.
    std::vector<SAutoRefPtr<SItemPanel>> all;
    for (VisibleRow& v : m_visible)
        all.push_back(v.panel);
    for (auto& [type, idle] : m_recycle)
        all.insert(all.end(), idle.begin(), idle.end());
    m_visible.clear();
    m_recycle.clear();
    m_firstRow = -1;
    m_hoverPanel = m_capturePanel = m_pressPanel = nullptr;
    m_innerCapture = m_innerHover = 0;
    for (auto& panel : all)
        panel->SetContainer(nullptr);  // forgets its windows' timers, focus and accelerators
}

// Fills panels from the row at the vertical position until the rows pass the bottom of the view,
// reusing old panels for the same row and view type; old panels left over go idle.
void SMCListViewEx::RefreshRows() {
    if (!m_adapter || !m_locator)
        return;
    const int oldTotal = m_locator->GetTotalHeight();
    const int count = RowCount();
    const int pos = Bar(true).GetPos();
    const int page = GetListRect().Height();
    int row = m_locator->PositionToRow(pos);
    // Hover is carried over by row index: the row that was hovered keeps its hover state in
    // whichever panel now shows it.
    const int hoverRow = m_hoverPanel ? m_hoverPanel->GetItemIndex() : -1;
    m_hoverPanel = nullptr;
    std::vector<VisibleRow> old = std::move(m_visible);
    m_visible.clear();
    const int first = row;
    const int width = HeaderWidth();
    // PositionToRow gives -1 for no row, which ends the loop at once and leaves no panel visible.
    for (int y = row >= 0 ? m_locator->RowToPosition(row) : 0; row != -1 && y < pos + page && row < count; ++row) {
        DWORD state = row == hoverRow ? WndState_Hover : 0;
        if (m_adapter->IsSelected(row))
            state |= WndState_Check;
        // The view type may depend on the state, so a row that turns hovered or selected can get
        // another kind of panel.
        const int viewType = m_adapter->getItemViewType(row, state);
        SAutoRefPtr<SItemPanel> panel;
        for (VisibleRow& v : old)
            if (v.panel && v.panel->GetItemIndex() == row && v.viewType == viewType)
                panel = std::move(v.panel);
        if (!panel)
            panel = MakePanel(viewType);
        panel->SetItemIndex(row);
        panel->SetEventMute(true);
        panel->SetVisible(true, false);
        // Adds the bits in state and removes whichever of hover, check and push-down are not in
        // it.
        panel->ModifyState(state, ~state & (WndState_Hover | WndState_Check | WndState_PushDown), false);
        panel->SetEventMute(false);
        if (state & WndState_Hover)
            m_hoverPanel = panel.get();
        m_adapter->getView(row, panel.get(), TemplateFor(viewType));
        // Flexible rows take the height the adapter asks for at the header's total width, before
        // the panel is moved.
        if (!m_locator->IsFixHeight())
            m_locator->SetRowHeight(row, m_adapter->getDesiredHeight(row, panel.get(), width));
        panel->Move(RowRect(row));
        panel->UpdateLayout();
        PlaceCells(panel.get());
        // The next row starts after this row and one divider.
        y += m_locator->GetRowHeight(row) + m_locator->GetDividerSize();
        m_visible.push_back({panel, viewType});
    }
    for (VisibleRow& v : old)
        if (v.panel)
            ReleasePanel(v.panel.get());
    m_firstRow = m_visible.empty() ? -1 : first;
    m_panelsDirty = false;
    // When flexible heights changed the total height, the bars and the set of visible rows are
    // worked out again; the recursion stops once the total no longer changes.
    if (!m_locator->IsFixHeight() && m_locator->GetTotalHeight() != oldTotal) {
        RecalcScrollBars();
        RefreshRows();
    }
}

// Only widths change: panels keep their rows and content and are widened to the header's width,
// with cells placed again.
void SMCListViewEx::RelayoutColumns() {
    RecalcScrollBars();
    PlaceHeader();
    const int width = HeaderWidth();
    for (VisibleRow& v : m_visible) {
        CRect rc = v.panel->GetWindowRect();
        rc.right = rc.left + width;
        v.panel->Move(rc);
        PlaceCells(v.panel.get());
    }
    InvalidateRect(GetListRect());
}

bool SMCListViewEx::OnHeaderChanged(EventArgs*) {
    RelayoutColumns();
    return false;
}

bool SMCListViewEx::OnHeaderClick(EventArgs* evt) {
    auto* click = static_cast<EventHeaderClick*>(evt);
    if (!m_adapter || !m_header)
        return false;
    // One zero flag per column is passed to the adapter; a true result means the order changed and
    // the rows are refilled.
    std::vector<UINT> flags(m_header->GetItemCount(), 0);
    if (m_adapter->OnSort(click->iItem, &flags))
        OnDataChanged();
    return false;
}

// ---- columns and single rows ----

int SMCListViewEx::InsertColumn(int index, const std::wstring& text, int width, LPARAM data) {
    if (!m_header)
        return -1;
    // The header's index is returned, or -1 without a header.
    const int at = m_header->InsertItem(index, text, width, data);
    if (at >= 0)
        RelayoutColumns();
    return at;
}

bool SMCListViewEx::DeleteColumn(int index) {
    if (!m_header || !m_header->DeleteItem(index))
        return false;
    // The saved width of that column index is dropped.
    m_hiddenColumns.erase(index);
    RelayoutColumns();
    return true;
}

int SMCListViewEx::GetColumnCount() const { return m_header ? m_header->GetItemCount() : 0; }

bool SMCListViewEx::SetColumnVisible(int index, bool visible) {
    if (!m_header || index < 0 || index >= m_header->GetItemCount())
        return false;
    auto hidden = m_hiddenColumns.find(index);
    // Hiding saves the width and sets it to 0; showing puts the saved width back. Hiding a hidden
    // column or showing a shown one leaves the widths as they are.
    if (!visible && hidden == m_hiddenColumns.end()) {
        m_hiddenColumns[index] = m_header->GetItemWidth(index);
        m_header->SetItemWidth(index, 0);
    } else if (visible && hidden != m_hiddenColumns.end()) {
        m_header->SetItemWidth(index, hidden->second);
        m_hiddenColumns.erase(hidden);
    }
    RelayoutColumns();
    // The result is the visibility asked for, not whether anything changed.
    return visible;
}

void SMCListViewEx::EnsureRowVisible(int row, bool alignTop) {
    if (!m_locator || row < 0 || row >= RowCount())
        return;
    const int top = m_locator->RowToPosition(row);
    // alignTop puts the row's top at the view's top; otherwise its bottom at the view's bottom.
    // Example: row at 300, height 30, view 200: position 130.
    SetScrollPosition(true, alignTop ? top : top + m_locator->GetRowHeight(row) - GetListRect().Height());
}

void SMCListViewEx::UpdateRow(int row) {
    SItemPanel* panel = GetRowPanel(row);
    if (!panel || !m_adapter)
        return;
    // A flexible row's height may change with its content, so all visible rows are refilled; a
    // fixed-height row refills just its panel.
    if (!m_locator->IsFixHeight()) {
        RefreshRows();
    } else {
        m_adapter->getView(row, panel, TemplateFor(panel->GetViewType()));
        panel->UpdateLayout();
        PlaceCells(panel);
    }
    panel->Invalidate();
}

// ---- selection ----

void SMCListViewEx::SetSel(int row, BOOL notify) {
    // A row past the last is ignored; any negative row means no selection.
    if (!m_adapter || row >= RowCount())
        return;
    if (row < 0)
        row = -1;
    const int old = m_curRow;
    m_curRow = row;
    // The adapter is updated before EventLVSelChanging, so a handler that cancels sees the change
    // undone: both the current row and the adapter's selection go back.
    m_adapter->SelectSingle(row);
    if (notify) {
        EventLVSelChanging changing(this);
        changing.oldSel = old;
        changing.newSel = row;
        FireEvent(changing);
        if (changing.cancel) {
            m_curRow = old;
            m_adapter->SelectSingle(old);
            return;
        }
    }
    // EventLVSelChanging fires even for the current row; EventLVSelChanged and the check-state
    // changes only when the row changed.
    if (old == row)
        return;
    if (SItemPanel* panel = GetRowPanel(old)) {
        panel->ModifyState(0, WndState_Check);
        // A focused child inside the row losing its selection loses the focus.
        if (PanelOf(FromSwnd(m_panelFocus)) == panel)
            SetPanelFocus(0);
    }
    if (SItemPanel* panel = GetRowPanel(row))
        panel->ModifyState(WndState_Check, 0);
    if (notify) {
        EventLVSelChanged changed(this);
        changed.oldSel = old;
        changed.newSel = row;
        FireEvent(changed);
    }
}

bool SMCListViewEx::OnPanelClick(EventArgs* evt) {
    auto* panel = dynamic_cast<SItemPanel*>(evt->sender);
    // Clicking the current row does nothing; the click counts as handled either way.
    if (panel && panel->GetItemIndex() != m_curRow)
        SetSel(panel->GetItemIndex(), 1);
    return true;
}

// ---- scrolling ----

bool SMCListViewEx::SetScrollPosition(bool vertical, int pos) {
    return OnScroll(vertical, 4 /* SB_THUMBPOSITION */, pos);
}

int SMCListViewEx::ScrollBy(bool vertical, int delta) {
    // The bar keeps the position inside its range, so the returned position may differ from the
    // sum.
    SetScrollPosition(vertical, Bar(vertical).GetPos() + delta);
    return Bar(vertical).GetPos();
}

bool SMCListViewEx::OnScroll(bool vertical, UINT code, int pos) {
    const int old = Bar(vertical).GetPos();
    Bar(vertical).SetPos(pos);
    const int now = Bar(vertical).GetPos();
    // An unchanged position fires no EventScroll, but an active band still follows the mouse.
    if (now == old) {
        if (vertical)
            ExtendBandAfterScroll(false, old, now);
        return false;
    }
    // A vertical scroll changes which rows are visible; a horizontal one only moves the header,
    // the panels and their cells.
    if (vertical) {
        RefreshRows();
        ExtendBandAfterScroll(true, old, now);
    } else {
        PlaceHeader();
        for (VisibleRow& v : m_visible) {
            v.panel->Move(RowRect(v.panel->GetItemIndex()));
            PlaceCells(v.panel.get());
        }
    }
    EventScroll e(this);
    e.code = static_cast<int>(code);
    e.pos = now;
    e.vertical = vertical;
    FireEvent(e);
    Invalidate();
    return true;
}

void SMCListViewEx::ScrollRowIntoView(int row) {
    if (!m_locator || row < 0 || row >= RowCount())
        return;
    const int last = m_firstRow + static_cast<int>(m_visible.size()) - 1;
    // A row at or above the first visible row goes to the top; a row at or below the last visible
    // row, which may be only partly shown, goes to the bottom; rows between them do not scroll.
    if (m_firstRow < 0 || row <= m_firstRow) {
        SetScrollPosition(true, m_locator->RowToPosition(row));
    } else if (row >= last) {
        // The last row scrolls to the maximum so any space after it is also shown.
        if (row == RowCount() - 1)
            SetScrollPosition(true, Bar(true).GetMaxPos());
        else
            SetScrollPosition(true, m_locator->RowToPosition(row + 1) - GetListRect().Height());
    }
}

void SMCListViewEx::ExtendBandAfterScroll(bool moved, int oldPos, int newPos) {
    if (!m_bandActive || !m_adapter)
        return;
    // The band's horizontal start with the mouse's last height picks the row the band now reaches.
    const CPoint probe(m_bandStart.x, m_lastMouse.y);
    const int top = GetListRect().top;
    const int firstRow = m_firstRow, lastRow = m_firstRow + static_cast<int>(m_visible.size()) - 1;
    if (SItemPanel* row = RowAtPoint(probe)) {
        m_adapter->SelectTo(row->GetItemIndex());
    } else if (!m_visible.empty()) {
        const std::vector<int>& sel = m_adapter->GetSelectList();
        // When the mouse is off the rows, above the list selects up to the first visible row;
        // below it selects up to the last visible row if the view moved or the selection's first
        // entry is not -1.
        if (m_lastMouse.y < top)
            m_adapter->SelectTo(firstRow);
        else if (moved || (!sel.empty() && sel.front() != -1))
            m_adapter->SelectTo(lastRow);
    }
    // The band's start moves with the content. Example: scrolling from 40 to 100 moves it up 60
    // pixels, so it stays on the row it began on.
    if (moved)
        m_bandStart.y -= newPos - oldPos;
}

// ---- painting ----

void SMCListViewEx::OnPaint(CRenderTarget* rt) {
    m_painting = true;
    // Stale rows are rebuilt here, before anything is drawn.
    if (m_dataInvalidated || m_panelsDirty) {
        RefreshRows();
        m_dataInvalidated = false;
    }
    if (!m_visible.empty() && m_locator) {
        // Rows are clipped to the area below the header and inside the window, so a row scrolled
        // under the header is not drawn there.
        const CRect rows = GetListRect() & GetWindowRect();
        rt->PushClipRect(rows);
        const CRect clip = rt->GetClipBox();
        SkinPtr divider = FindNamedSkin(m_dividerSkin, SWindow::GetScale());
        const int dividerSize = m_locator->GetDividerSize();
        for (VisibleRow& v : m_visible) {
            const CRect rc = RowRect(v.panel->GetItemIndex());
            if (!(rc & clip).IsRectEmpty())
                v.panel->RenderTree(rt, rc & clip);
            if (divider && dividerSize > 0)
                divider->Draw(rt, CRect(rc.left, rc.bottom, rc.right, rc.bottom + dividerSize), 0);
        }
        rt->PopClip();
    }
    m_painting = false;
}

void SMCListViewEx::AfterPaint(CRenderTarget* rt) {
    const CRect area = GetListRect();
    if (m_bandActive) {
        const CRect band = BandRect();
        // An edge of the band is drawn only where it lies inside the list area, so a band that
        // runs past the area shows no edge at the cut.
        const bool top = band.top >= area.top, left = band.left >= area.left;
        const bool right = band.right <= area.right, bottom = band.bottom <= area.bottom;
        const CRect cut = band & area;
        if (!cut.IsRectEmpty()) {
            rt->FillSolidRect(cut, BandFillColor(m_colorDropBk, m_dropBkAlpha));
            const CPen pen{m_colorDropBk, 1, PenStyle::Solid};
            if (top)
                rt->DrawLine(CPoint(cut.left, cut.top), CPoint(cut.right, cut.top), pen);
            if (left)
                rt->DrawLine(CPoint(cut.left, cut.top), CPoint(cut.left, cut.bottom), pen);
            if (right)
                rt->DrawLine(CPoint(cut.right - 1, cut.top + 1), CPoint(cut.right - 1, cut.bottom - 1), pen);
            if (bottom)
                rt->DrawLine(CPoint(cut.left + 1, cut.bottom - 1), CPoint(cut.right - 1, cut.bottom - 1), pen);
        }
    } else if (m_dragMove && m_hoverPanel) {
        CRect line = m_hoverPanel->GetWindowRect();
        // The drop line is drawn m_dropLineHeight pixels tall along the hovered row's top or
        // bottom edge.
        if (m_dropAbove)
            line.bottom = line.top + m_dropLineHeight;
        else
            line.top = line.bottom - m_dropLineHeight;
        line = line & GetViewClient();
        if (!line.IsRectEmpty())
            rt->FillSolidRect(line, m_colorSwapLine);
    }
    SkinPtr skin = FindNamedSkin(m_sbSkin, SWindow::GetScale());
    const auto* sbSkin = dynamic_cast<const SSkinScrollbar*>(skin.get());
    // The bars are drawn last, over the rows; the bar being dragged is drawn in its dragged look.
    for (int axis = 0; axis < 2; ++axis)
        if (m_barShown[axis])
            m_bars[axis].Draw(rt, sbSkin, m_barDrag == axis);
}

void SMCListViewEx::OnScaleChanged(int scale) {
    if (m_locator)
        m_locator->SetScale(scale);
    // Idle panels are rescaled too, so a panel taken from the pool already matches the new scale.
    auto rescale = [scale](SItemPanel* panel) { panel->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(scale)); };
    for (VisibleRow& v : m_visible)
        rescale(v.panel.get());
    for (auto& [type, idle] : m_recycle)
        for (auto& panel : idle)
            rescale(panel.get());
    SWindow::OnScaleChanged(scale);
    // Heights and header height depend on the scale, so bars and rows are worked out again.
    OnDataChanged();
}

void SMCListViewEx::OnColorize(uint32_t color) {
    // Only the visible panels get the colorize message.
    for (VisibleRow& v : m_visible)
        v.panel->SSendMessage(UM_SETCOLORIZE, color);
}

std::wstring SMCListViewEx::GetCursorName(CPoint pt) const {
    // A captured panel wins over the hovered one, so a drag keeps the cursor of the row it began
    // on.
    SItemPanel* panel = m_capturePanel ? m_capturePanel : m_hoverPanel;
    if (panel) {
        SWindow* hit = panel->HitTest(pt);
        return (hit ? hit : panel)->GetCursorName(pt);
    }
    return SWindow::GetCursorName(pt);
}

std::wstring SMCListViewEx::GetToolTipAt(CPoint pt) const {
    if (SItemPanel* panel = RowAtPoint(pt)) {
        SWindow* hit = panel->HitTest(pt);
        return (hit ? hit : panel)->GetToolTipAt(pt);
    }
    return SWindow::GetToolTipAt(pt);
}

SWindow::ToolTipOwner SMCListViewEx::GetToolTipOwnerAt(CPoint pt) const {
    SItemPanel* panel = RowAtPoint(pt);
    if (!panel)
        return SWindow::GetToolTipOwnerAt(pt);
    // The window of the row under the pointer, shown only where the rows are.
    SWindow* hit = panel->HitTest(pt);
    ToolTipOwner owner = (hit ? hit : panel)->GetToolTipOwnerAt(pt);
    // The tip's area is cut to the rows below the header and inside the window.
    owner.rect = owner.rect & GetListRect() & GetWindowRect();
    return owner;
}

}  // namespace SOUI
