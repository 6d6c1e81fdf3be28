#include "ui/kit/SMCListViewEx.h"

#include "platform/kit/controls/ItemTemplate.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SHeaderCtrl.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/render/CPen.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/IntAttr.h"
#include "ui/kit/SMcItemPanel.h"

namespace SOUI {
namespace {

constexpr UINT kSbThumbTrack = 5;

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MOUSEHWHEEL; }

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }

// Keys (key-down aside) and the input method's messages, which the current row takes.
bool IsRowKeyMessage(UINT msg) {
    constexpr UINT kImeRequest = 0x0288;
    return (msg > WM_KEYDOWN && msg <= 0x0109) || (msg >= WM_IME_STARTCOMPOSITION && msg <= WM_IME_COMPOSITION) ||
           msg == WM_IME_CHAR || msg == kImeRequest;
}

CRect Normalized(CPoint a, CPoint b) {
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Exactly the modifier with the left button, or the modifier alone.
bool OnlyModifier(WPARAM keys, WPARAM modifier) {
    const WPARAM held = keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    return held == (modifier | MK_LBUTTON) || held == modifier;
}

}  // namespace

SMCListViewEx::SMCListViewEx() { SetAttribute(L"focusable", L"1"); }

SMCListViewEx::~SMCListViewEx() {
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

CColor SMCListViewEx::BandFillColor(CColor color, int bandAlpha) {
    if (bandAlpha == 255)
        return color;
    const uint32_t alpha = (static_cast<uint32_t>(color.Alpha()) * static_cast<uint32_t>(bandAlpha)) >> 8;
    return CColor(color.Red(), color.Green(), color.Blue(), static_cast<uint8_t>(std::min<uint32_t>(alpha, 255)));
}

int64_t SMCListViewEx::Now() const {
    IKitBackend* backend = GetThreadBackend();
    return backend ? backend->GetTickMs() : 0;
}

// ---- attributes and creation ----

HRESULT SMCListViewEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    auto flag = [&](bool& target) {
        target = ParseBool(value);
        return S_FALSE;
    };
    auto color = [&](CColor& target) {
        return value.empty() ? E_FAIL : ParseColorAttr(value, target) == S_OK ? S_FALSE : E_FAIL;
    };
    if (name == L"headerheight")
        return ParseSizeAttr(value, m_headerHeight) == S_OK ? S_FALSE : E_FAIL;
    if (name == L"hottrack")
        return ParseIntAttr(value, m_hotTrack, S_FALSE);
    if (name == L"dividerskin")
        return ParseSkinAttr(value, m_dividerSkin);
    if (name == L"dividersize")
        return ParseSizeAttr(value, m_dividerSize) == S_OK ? S_FALSE : E_FAIL;
    if (name == L"wanttab")
        return ParseIntAttr(value, m_wantTab, S_FALSE);
    if (name == L"canswapitem")
        return ParseIntAttr(value, m_canSwap, S_FALSE);
    if (name == L"colorswapline")
        return color(m_colorSwapLine);
    if (name == L"colordropbk")
        return color(m_colorDropBk);
    if (name == L"dropbkalpha")
        return ParseIntAttr(value, m_dropBkAlpha, S_FALSE);
    if (name == L"hscrollshow")
        return flag(m_hscrollShow);
    if (name == L"vscrollshow")
        return flag(m_vscrollShow);
    if (name == L"droplineheight")
        return ParseIntAttr(value, m_dropLineHeight, S_OK);
    if (name == L"sbskin")
        return ParseSkinAttr(value, m_sbSkin);
    if (name == L"sbwidth" || name == L"sbwid")
        return ParseSizeAttr(value, m_sbWidth);
    if (name == L"scrollspeed")
        return ParseSizeAttr(value, m_scrollSpeed) == S_OK ? S_FALSE : E_FAIL;
    if (name == L"sbarrowsize")
        return S_FALSE;  // the bars draw no arrows
    return SWindow::OnAttribute(name, value, loading);
}

void SMCListViewEx::OnInitFinished(pugi::xml_node node) {
    // The row template is the list's own; every other element is a child window.
    pugi::xml_document children;
    pugi::xml_node copy = children.append_copy(node);
    while (pugi::xml_node tmpl = copy.child("template"))
        copy.remove_child(tmpl);
    CreateChildren(copy);
    if (pugi::xml_node tmpl = node.child("template")) {
        m_template.append_copy(tmpl);
        const std::optional<SLayoutSize> height =
            SLayoutSize::Parse(platform::Utf8ToWide(tmpl.attribute("itemHeight").value()));
        if (height && height->value > 0) {
            SetRowLocator(std::make_unique<CMcRowLocator>(CMcRowLocator::Kind::Fixed, *height, m_dividerSize));
        } else {
            const std::optional<SLayoutSize> def =
                SLayoutSize::Parse(platform::Utf8ToWide(tmpl.attribute("defHeight").as_string("30dp")));
            SetRowLocator(std::make_unique<CMcRowLocator>(CMcRowLocator::Kind::Flexible,
                                                          def.value_or(SLayoutSize::Dp(30)), m_dividerSize));
        }
    }
    for (size_t i = 0; i < GetChildrenCount() && !m_header; ++i)
        if (GetChild(i)->IsClass(L"header"))
            m_header = static_cast<SHeaderCtrl*>(GetChild(i));
    if (!m_header)
        return;
    m_header->SubscribeEvent(EVT_HEADER_ITEMCHANGING, Subscriber(&SMCListViewEx::OnHeaderChanged, this));
    m_header->SubscribeEvent(EVT_HEADER_ITEMSWAP, Subscriber(&SMCListViewEx::OnHeaderChanged, this));
    m_header->SubscribeEvent(EVT_HEADER_CLICK, Subscriber(&SMCListViewEx::OnHeaderClick, this));
}

void SMCListViewEx::SetRowLocator(std::unique_ptr<CMcRowLocator> locator) {
    m_locator = std::move(locator);
    m_locator->SetScale(SWindow::GetScale());
    m_locator->SetCount(RowCount());
    OnDataChanged();
}

pugi::xml_node SMCListViewEx::TemplateFor(int viewType) const {
    return ItemTemplateFor(m_template.document_element(), m_adapter ? m_adapter->getViewTypeCount() : 0, viewType);
}

// ---- adapter ----

BOOL SMCListViewEx::SetAdapter(IMcAdapterEx* adapter) {
    if (!HasTemplate())
        return 0;
    if (m_adapter) {
        m_adapter->UnregisterMcObserver(this);
        DestroyPanels();
    }
    m_adapter = adapter;
    m_curRow = -1;
    m_locator->SetCount(RowCount());
    if (!m_adapter)
        return 1;
    m_adapter->RegisterMcObserver(this);
    OnDataChanged();
    return 1;
}

void SMCListViewEx::onInvalidated() {
    m_dataInvalidated = true;
    Invalidate();
}

void SMCListViewEx::OnDataChanged() {
    if (!m_adapter || !m_locator)
        return;
    m_locator->SetCount(RowCount());
    if (m_curRow >= RowCount())
        m_curRow = -1;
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

CRect SMCListViewEx::RowRect(int row) const {
    const CRect client = GetViewClient();
    CRect rc;
    rc.left = client.left - Bar(false).GetPos();
    rc.top = client.top + GetHeaderHeight() + (m_locator ? m_locator->RowToPosition(row) : 0) - Bar(true).GetPos();
    rc.right = rc.left + HeaderWidth();
    rc.bottom = rc.top + (m_locator ? m_locator->GetRowHeight(row) : 0);
    return rc;
}

SItemPanel* SMCListViewEx::RowAtPoint(CPoint pt) const {
    for (const VisibleRow& v : m_visible)
        if (v.panel->GetWindowRect().PtInRect(pt))
            return v.panel.get();
    return nullptr;
}

SItemPanel* SMCListViewEx::GetRowPanel(int row) const {
    if (m_firstRow < 0 || row < m_firstRow || row >= m_firstRow + static_cast<int>(m_visible.size()))
        return nullptr;
    return m_visible[row - m_firstRow].panel.get();
}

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
    if (viewH < contentH || (viewH < contentH + sb && viewW < contentW && m_hscrollShow)) {
        if (m_vscrollShow) {
            m_barShown[1] = true;
            v.SetRange(contentH, viewH);
        }
        // Only a bar that shows takes width from the view.
        const int vbar = m_barShown[1] ? sb : 0;
        if (m_hscrollShow && viewW - vbar < contentW) {
            m_barShown[0] = true;
            if (m_vscrollShow)
                v.SetRange(contentH, std::max(viewH - sb, 0));
            h.SetRange(contentW, std::max(viewW - vbar, 0));
        } else {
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
    for (int col = 0; col < m_header->GetItemCount(); ++col) {
        const int w = m_header->GetItemWidth(col);
        if (SWindow* cell = panel->FindChildByName(m_adapter->GetColumnName(col), 1))
            cell->Move(CRect(rc.left + x, rc.top, rc.left + x + w, rc.bottom));
        x += w;
    }
}

SAutoRefPtr<SItemPanel> SMCListViewEx::MakePanel(int viewType) {
    auto& idle = m_recycle[viewType];
    if (!idle.empty()) {
        SAutoRefPtr<SItemPanel> panel = idle.back();
        idle.pop_back();
        return panel;
    }
    SAutoRefPtr<SItemPanel> panel = SAutoRefPtr<SItemPanel>::Adopt(new SMcItemPanel());
    panel->SetViewType(viewType);
    panel->SetContainer(this);
    if (panel->GetScale() != SWindow::GetScale())
        panel->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(SWindow::GetScale()));
    if (pugi::xml_node tmpl = TemplateFor(viewType))
        panel->InitFromXml(tmpl);
    panel->SubscribeEvent(EVT_ITEMPANEL_CLICK, Subscriber(&SMCListViewEx::OnPanelClick, this));
    return panel;
}

void SMCListViewEx::ReleasePanel(SItemPanel* panel) {
    if (panel == m_hoverPanel) {
        panel->SSendMessage(WM_MOUSELEAVE);
        m_hoverPanel = nullptr;
    }
    if (panel->IsChecked()) {
        panel->SetEventMute(true);
        panel->ModifyState(0, WndState_Check, false);
        panel->SetEventMute(false);
    }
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

void SMCListViewEx::RefreshRows() {
    if (!m_adapter || !m_locator)
        return;
    const int oldTotal = m_locator->GetTotalHeight();
    const int count = RowCount();
    const int pos = Bar(true).GetPos();
    const int page = GetListRect().Height();
    int row = m_locator->PositionToRow(pos);
    const int hoverRow = m_hoverPanel ? m_hoverPanel->GetItemIndex() : -1;
    m_hoverPanel = nullptr;
    std::vector<VisibleRow> old = std::move(m_visible);
    m_visible.clear();
    const int first = row;
    const int width = HeaderWidth();
    for (int y = row >= 0 ? m_locator->RowToPosition(row) : 0; row != -1 && y < pos + page && row < count; ++row) {
        DWORD state = row == hoverRow ? WndState_Hover : 0;
        if (m_adapter->IsSelected(row))
            state |= WndState_Check;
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
        panel->ModifyState(state, ~state & (WndState_Hover | WndState_Check | WndState_PushDown), false);
        panel->SetEventMute(false);
        if (state & WndState_Hover)
            m_hoverPanel = panel.get();
        m_adapter->getView(row, panel.get(), TemplateFor(viewType));
        if (!m_locator->IsFixHeight())
            m_locator->SetRowHeight(row, m_adapter->getDesiredHeight(row, panel.get(), width));
        panel->Move(RowRect(row));
        panel->UpdateLayout();
        PlaceCells(panel.get());
        y += m_locator->GetRowHeight(row) + m_locator->GetDividerSize();
        m_visible.push_back({panel, viewType});
    }
    for (VisibleRow& v : old)
        if (v.panel)
            ReleasePanel(v.panel.get());
    m_firstRow = m_visible.empty() ? -1 : first;
    m_panelsDirty = false;
    if (!m_locator->IsFixHeight() && m_locator->GetTotalHeight() != oldTotal) {
        RecalcScrollBars();
        RefreshRows();
    }
}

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
    std::vector<UINT> flags(m_header->GetItemCount(), 0);
    if (m_adapter->OnSort(click->iItem, &flags))
        OnDataChanged();
    return false;
}

// ---- columns and single rows ----

int SMCListViewEx::InsertColumn(int index, const std::wstring& text, int width, LPARAM data) {
    if (!m_header)
        return -1;
    const int at = m_header->InsertItem(index, text, width, data);
    if (at >= 0)
        RelayoutColumns();
    return at;
}

bool SMCListViewEx::DeleteColumn(int index) {
    if (!m_header || !m_header->DeleteItem(index))
        return false;
    m_hiddenColumns.erase(index);
    RelayoutColumns();
    return true;
}

int SMCListViewEx::GetColumnCount() const { return m_header ? m_header->GetItemCount() : 0; }

bool SMCListViewEx::SetColumnVisible(int index, bool visible) {
    if (!m_header || index < 0 || index >= m_header->GetItemCount())
        return false;
    auto hidden = m_hiddenColumns.find(index);
    if (!visible && hidden == m_hiddenColumns.end()) {
        m_hiddenColumns[index] = m_header->GetItemWidth(index);
        m_header->SetItemWidth(index, 0);
    } else if (visible && hidden != m_hiddenColumns.end()) {
        m_header->SetItemWidth(index, hidden->second);
        m_hiddenColumns.erase(hidden);
    }
    RelayoutColumns();
    return visible;
}

void SMCListViewEx::EnsureRowVisible(int row, bool alignTop) {
    if (!m_locator || row < 0 || row >= RowCount())
        return;
    const int top = m_locator->RowToPosition(row);
    SetScrollPosition(true, alignTop ? top : top + m_locator->GetRowHeight(row) - GetListRect().Height());
}

void SMCListViewEx::UpdateRow(int row) {
    SItemPanel* panel = GetRowPanel(row);
    if (!panel || !m_adapter)
        return;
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
    if (!m_adapter || row >= RowCount())
        return;
    if (row < 0)
        row = -1;
    const int old = m_curRow;
    m_curRow = row;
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
    if (old == row)
        return;
    if (SItemPanel* panel = GetRowPanel(old)) {
        panel->ModifyState(0, WndState_Check);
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
    if (panel && panel->GetItemIndex() != m_curRow)
        SetSel(panel->GetItemIndex(), 1);
    return true;
}

// ---- scrolling ----

bool SMCListViewEx::SetScrollPosition(bool vertical, int pos) {
    return OnScroll(vertical, 4 /* SB_THUMBPOSITION */, pos);
}

int SMCListViewEx::ScrollBy(bool vertical, int delta) {
    SetScrollPosition(vertical, Bar(vertical).GetPos() + delta);
    return Bar(vertical).GetPos();
}

bool SMCListViewEx::OnScroll(bool vertical, UINT code, int pos) {
    const int old = Bar(vertical).GetPos();
    Bar(vertical).SetPos(pos);
    const int now = Bar(vertical).GetPos();
    if (now == old) {
        if (vertical)
            ExtendBandAfterScroll(false, old, now);
        return false;
    }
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
    if (m_firstRow < 0 || row <= m_firstRow) {
        SetScrollPosition(true, m_locator->RowToPosition(row));
    } else if (row >= last) {
        if (row == RowCount() - 1)
            SetScrollPosition(true, Bar(true).GetMaxPos());
        else
            SetScrollPosition(true, m_locator->RowToPosition(row + 1) - GetListRect().Height());
    }
}

void SMCListViewEx::ExtendBandAfterScroll(bool moved, int oldPos, int newPos) {
    if (!m_bandActive || !m_adapter)
        return;
    const CPoint probe(m_bandStart.x, m_lastMouse.y);
    const int top = GetListRect().top;
    const int firstRow = m_firstRow, lastRow = m_firstRow + static_cast<int>(m_visible.size()) - 1;
    if (SItemPanel* row = RowAtPoint(probe)) {
        m_adapter->SelectTo(row->GetItemIndex());
    } else if (!m_visible.empty()) {
        const std::vector<int>& sel = m_adapter->GetSelectList();
        if (m_lastMouse.y < top)
            m_adapter->SelectTo(firstRow);
        else if (moved || (!sel.empty() && sel.front() != -1))
            m_adapter->SelectTo(lastRow);
    }
    if (moved)
        m_bandStart.y -= newPos - oldPos;
}

// ---- messages ----

BOOL SMCListViewEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (IsMouseMessage(msg) && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
        if (!m_adapter)
            return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        OnMouse(msg, wParam, lParam);
        return 1;
    }
    switch (msg) {
    case WM_MOUSEWHEEL: {
        if (ForwardWheelToRow(wParam, lParam))
            return 1;
        const int notches = CScrollBarPart::WheelNotches(wParam);
        const bool vertical = !(wParam & MK_SHIFT) || !m_barShown[0];
        const int old = Bar(vertical).GetPos();
        return ScrollBy(vertical, -notches * m_scrollSpeed.ToPixels(SWindow::GetScale())) != old;
    }
    case WM_MOUSELEAVE:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        UpdateHoverPanel(nullptr, 0, CPoint());
        return 1;
    case WM_KEYDOWN:
        return OnKeyDown(wParam, lParam);
    case WM_SETFOCUS:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        RestorePanelFocus();
        return 1;
    case WM_KILLFOCUS:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        EndGestures();
        StorePanelFocus(static_cast<SWND>(wParam));
        return 1;
    case UM_CONTROL_TIMER:
        if (wParam != kAutoScrollTimer)
            return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        if (m_cursorBelow)
            ScrollBy(true, m_locator ? m_locator->GetScrollLineSize() : 0);
        else if (m_cursorAbove)
            ScrollBy(true, m_locator ? -m_locator->GetScrollLineSize() : 0);
        return 1;
    default:
        if (IsRowKeyMessage(msg))
            if (SWindow* row = RowKeyReceiver()) {
                BOOL handled = 0;
                result = row->SSendMessage(msg, wParam, lParam, &handled);
                return handled;
            }
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

SWindow* SMCListViewEx::RowKeyReceiver() const {
    SItemPanel* panel = GetRowPanel(m_curRow);
    if (!panel)
        return nullptr;
    SWindow* focus = FromSwnd(m_panelFocus);
    return focus && PanelOf(focus) == panel ? focus : panel;
}

bool SMCListViewEx::ForwardWheelToRow(WPARAM wParam, LPARAM lParam) {
    SItemPanel* panel = GetRowPanel(m_curRow);
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    if (!panel || !panel->GetWindowRect().PtInRect(pt))
        return false;
    SWindow* hit = panel->HitTest(pt);
    for (SAutoRefPtr<SWindow> w(hit ? hit : panel); w; w = w.get() == panel ? nullptr : w->GetParent()) {
        BOOL handled = 0;
        w->SSendMessage(WM_MOUSEWHEEL, wParam, lParam, &handled);
        if (handled)
            return true;
    }
    return false;
}

void SMCListViewEx::SetPanelFocus(SWND swnd) {
    if (swnd == m_panelFocus)
        return;
    SAutoRefPtr<SWindow> old(FromSwnd(m_panelFocus));
    m_panelFocus = swnd;
    if (!SWindow::IsFocused())
        return;
    if (old)
        old->SSendMessage(WM_KILLFOCUS, swnd);
    if (SWindow* now = FromSwnd(swnd))
        now->SSendMessage(WM_SETFOCUS);
}

void SMCListViewEx::StorePanelFocus(SWND next) {
    // The row's window stays remembered; only the keys leave it.
    if (SWindow* focus = FromSwnd(m_panelFocus))
        focus->SSendMessage(WM_KILLFOCUS, next);
}

void SMCListViewEx::RestorePanelFocus() {
    SWindow* focus = FromSwnd(m_panelFocus);
    if (!focus)
        return;
    if (!focus->IsVisible(true) || PanelOf(focus) != GetRowPanel(m_curRow)) {
        m_panelFocus = 0;  // its row is no longer the current one
        return;
    }
    focus->SSendMessage(WM_SETFOCUS);
}

BOOL SMCListViewEx::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (!m_adapter)
        return 0;
    if (m_wantTab)
        if (SWindow* row = RowKeyReceiver()) {
            BOOL handled = 0;
            row->SSendMessage(WM_KEYDOWN, key, lParam, &handled);
            if (handled)
                return 1;
        }
    if (key == VK_ESCAPE || key == VK_RETURN) {
        if (!m_owner)
            return 0;
        ::SendMessageW(m_owner, WM_KEYDOWN, key, lParam);
        return 1;
    }
    constexpr UINT kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
    const int count = RowCount();
    int target = -1;
    if (key == VK_DOWN) {
        if (m_curRow < count - 1)
            target = m_curRow + 1;
    } else if (key == VK_UP) {
        if (m_curRow > 0)
            target = m_curRow - 1;
    } else if (key == kPageUp || key == kPageDown || key == kEnd || key == kHome) {
        const int page = Bar(true).GetPage();
        if (key == kPageUp)
            ScrollBy(true, -page);
        else if (key == kPageDown)
            ScrollBy(true, page);
        else
            SetScrollPosition(true, key == kEnd ? Bar(true).GetMaxPos() : 0);
        if (!m_visible.empty())
            target =
                (key == kPageUp || key == kHome) ? m_firstRow : m_firstRow + static_cast<int>(m_visible.size()) - 1;
    } else {
        return 0;
    }
    if (target >= 0) {
        ScrollRowIntoView(target);
        SetSel(target, 1);
    }
    return 1;
}

bool SMCListViewEx::OnBarMouse(UINT msg, CPoint pt) {
    if (msg == WM_LBUTTONDOWN) {
        for (int axis = 1; axis >= 0; --axis) {
            if (!m_barShown[axis] || !m_bars[axis].GetRect().PtInRect(pt))
                continue;
            const int old = m_bars[axis].GetPos();
            m_bars[axis].OnLButtonDown(pt);
            const int now = m_bars[axis].GetPos();
            m_bars[axis].SetPos(old);
            SetScrollPosition(axis == 1, now);
            m_barDrag = axis;
            SetCapture();
            return true;
        }
        return false;
    }
    if (m_barDrag < 0)
        return false;
    if (msg == WM_MOUSEMOVE) {
        const int old = m_bars[m_barDrag].GetPos();
        m_bars[m_barDrag].OnMouseMove(pt);
        const int now = m_bars[m_barDrag].GetPos();
        m_bars[m_barDrag].SetPos(old);
        OnScroll(m_barDrag == 1, kSbThumbTrack, now);
    } else if (msg == WM_LBUTTONUP) {
        m_bars[m_barDrag].OnLButtonUp();
        m_barDrag = -1;
        ReleaseCapture();
    }
    return true;
}

SItemPanel* SMCListViewEx::PanelOf(SWindow* window) const {
    if (!window)
        return nullptr;
    SWindow* root = window->GetRoot();
    for (const VisibleRow& v : m_visible)
        if (v.panel.get() == root)
            return v.panel.get();
    return nullptr;
}

void SMCListViewEx::UpdateHoverPanel(SItemPanel* panel, WPARAM wParam, CPoint pt) {
    if (panel == m_hoverPanel)
        return;
    if (SItemPanel* old = m_hoverPanel) {
        if (SWindow* inner = FromSwnd(m_innerHover); inner && inner != old)
            inner->SSendMessage(WM_MOUSELEAVE);
        m_innerHover = 0;
        old->SSendMessage(WM_MOUSELEAVE);
        old->Invalidate();
    }
    m_hoverPanel = panel;
    if (panel) {
        panel->SSendMessage(WM_MOUSEHOVER, wParam, MakePointParam(pt.x, pt.y));
        panel->Invalidate();
    }
}

void SMCListViewEx::ForwardToPanel(SItemPanel* panel, UINT msg, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    SAutoRefPtr<SWindow> target(FromSwnd(m_innerCapture));
    if (!target || PanelOf(target.get()) != panel) {
        SWindow* hit = panel->HitTest(pt);
        target = hit ? hit : panel;
    }
    if (msg == WM_MOUSEMOVE || IsButtonDown(msg)) {
        const SWND now = target->GetSwnd();
        if (now != m_innerHover) {
            SAutoRefPtr<SWindow> old(FromSwnd(m_innerHover));
            m_innerHover = now;
            if (old && old.get() != panel)
                old->SSendMessage(WM_MOUSELEAVE);
            if (target.get() != panel)
                target->SSendMessage(WM_MOUSEHOVER, wParam, lParam);
        }
    }
    if (msg == WM_LBUTTONDOWN)
        m_pressPanel = panel;
    target->SSendMessage(msg, wParam, lParam);
    // A click on a window inside the row (not taken as the panel's own) is a click on the row too.
    if (msg == WM_LBUTTONUP && std::exchange(m_pressPanel, nullptr) == panel && target.get() != panel &&
        panel->GetWindowRect().PtInRect(pt) && !panel->IsDestroyed()) {
        EventItemPanelClick e(panel);
        panel->FireEvent(e);
    }
}

void SMCListViewEx::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    m_lastMouse = pt;
    if (OnBarMouse(msg, pt))
        return;
    if (msg == WM_LBUTTONDOWN) {
        m_leftDown = true;
        SetFocus();
    }
    if (msg == WM_MOUSEMOVE && (m_leftDown || (wParam & MK_LBUTTON)))
        OnMouseMoveGestures(wParam, pt, RowAtPoint(pt));
    SAutoRefPtr<SItemPanel> row(RowAtPoint(pt));
    const int index = row ? row->GetItemIndex() : -1;
    if (msg == WM_LBUTTONDOWN && OnlyModifier(wParam, MK_SHIFT)) {
        if (row) {
            m_pressSelectedMs = Now();
            m_adapter->SelectRange(index);
            m_adapter->OnSelectChanged();
        }
        return;
    }
    if (msg == WM_LBUTTONDOWN && OnlyModifier(wParam, MK_CONTROL)) {
        if (row) {
            m_pressSelectedMs = Now();
            m_adapter->ToggleSelect(index);
            row->ModifyState(m_adapter->IsSelected(index) ? WndState_Check : 0,
                             m_adapter->IsSelected(index) ? 0 : WndState_Check);
            m_adapter->OnSelectChanged();
        }
        return;
    }
    if (msg == WM_LBUTTONDOWN && (wParam & (MK_SHIFT | MK_CONTROL)) == 0) {
        if (row && m_adapter->IsSelected(index) && m_canSwap) {
            m_dragMove = m_dragMoved = false;
            m_pressSelectedMs = Now();
        } else {
            if (row)
                SetSel(-1, 1);
            m_bandStart = m_bandCurrent = pt;
            m_bandActive = true;
            m_adapter->BeginSelect(index);
            if (row)
                m_pressUnselectedMs = Now();
        }
        SetCapture();
    }
    UpdateHoverPanel(row.get(), wParam, pt);
    SItemPanel* receiver = m_capturePanel ? m_capturePanel : m_hoverPanel;
    if (receiver && !m_dragMove)
        ForwardToPanel(receiver, msg, wParam, lParam);
    else if (!m_hoverPanel && IsButtonDown(msg) && msg != WM_LBUTTONDOWN)
        SetSel(-1, 1);
    if (msg == WM_LBUTTONUP)
        OnLButtonUpGestures(wParam, pt, RowAtPoint(pt));
}

void SMCListViewEx::OnMouseMoveGestures(WPARAM wParam, CPoint pt, SItemPanel* row) {
    const int64_t now = Now();
    if (m_pressSelectedMs && now - *m_pressSelectedMs > kDragDelayMs && m_canSwap)
        m_dragMove = true;
    if (m_pressUnselectedMs && now - *m_pressUnselectedMs > kDragDelayMs && row)
        m_adapter->OnDragHover(row->GetItemIndex());
    if (m_bandActive) {
        m_cursorAbove = m_cursorBelow = false;
        InvalidateBand();
        m_bandCurrent = pt;
        InvalidateBand();
        if (row) {
            m_adapter->SelectTo(row->GetItemIndex());
        } else {
            if (SItemPanel* probe = RowAtPoint(CPoint(m_bandStart.x, pt.y)))
                m_adapter->SelectTo(probe->GetItemIndex());
            const CRect rows = GetListRect();
            if (pt.y < rows.top)
                m_cursorAbove = true;
            else if (pt.y > rows.bottom)
                m_cursorBelow = true;
        }
        if (!m_autoScroll) {
            SetTimer(kAutoScrollTimer, kAutoScrollMs);
            m_autoScroll = true;
        }
    } else if (m_dragMove) {
        m_dragMoved = true;
        if (row) {
            const CRect rc = row->GetWindowRect();
            m_dropAbove = pt.y < rc.top + rc.Height() / 2;
            row->Invalidate();
            const CRect client = GetViewClient();
            if (rc.bottom >= client.bottom)
                ScrollBy(true, m_locator->GetScrollLineSize());
            else if (rc.top <= client.top + GetHeaderHeight())
                ScrollBy(true, -m_locator->GetScrollLineSize());
        }
        Invalidate();
    }
}

void SMCListViewEx::OnLButtonUpGestures(WPARAM wParam, CPoint pt, SItemPanel* row) {
    m_leftDown = false;
    m_pressUnselectedMs.reset();
    if ((wParam & (MK_SHIFT | MK_CONTROL)) == 0)
        m_pressSelectedMs.reset();
    if (m_dragMove) {
        if (!m_dragMoved && row) {
            // Held without moving: the press was a click on the row.
            m_dragMove = false;
            ForwardToPanel(row, WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(pt.x, pt.y));
            ForwardToPanel(row, WM_LBUTTONUP, 0, MakePointParam(pt.x, pt.y));
        }
        const int target = row ? (m_dropAbove ? row->GetItemIndex() : row->GetItemIndex() + 1) : -1;
        m_dragMove = false;
        m_adapter->MoveSelectTo(target);
        Invalidate();
    }
    if (m_bandActive) {
        m_bandActive = false;
        m_autoScroll = false;
        KillTimer(kAutoScrollTimer);
        InvalidateBand();
        m_adapter->OnSelectChanged();
    }
    if (m_hoverPanel)
        m_hoverPanel->Invalidate();
    m_innerCapture = 0;
    m_capturePanel = nullptr;
    ReleaseCapture();
}

void SMCListViewEx::EndGestures() {
    m_dragMove = false;
    m_leftDown = false;
    if (m_bandActive) {
        m_bandActive = false;
        InvalidateBand();
        if (m_adapter)
            m_adapter->OnSelectChanged();
    }
    KillTimer(kAutoScrollTimer);
    m_autoScroll = false;
    m_innerCapture = 0;
    m_capturePanel = nullptr;
    ReleaseCapture();
}

CRect SMCListViewEx::BandRect() const { return Normalized(m_bandStart, m_bandCurrent); }

void SMCListViewEx::InvalidateBand() {
    CRect rc = BandRect();
    rc.InflateRect(1, 1);
    InvalidateRect(rc);
}

// ---- painting ----

void SMCListViewEx::OnPaint(CRenderTarget* rt) {
    m_painting = true;
    if (m_dataInvalidated || m_panelsDirty) {
        RefreshRows();
        m_dataInvalidated = false;
    }
    if (!m_visible.empty() && m_locator) {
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
    for (int axis = 0; axis < 2; ++axis)
        if (m_barShown[axis])
            m_bars[axis].Draw(rt, sbSkin, m_barDrag == axis);
}

void SMCListViewEx::OnScaleChanged(int scale) {
    if (m_locator)
        m_locator->SetScale(scale);
    auto rescale = [scale](SItemPanel* panel) { panel->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(scale)); };
    for (VisibleRow& v : m_visible)
        rescale(v.panel.get());
    for (auto& [type, idle] : m_recycle)
        for (auto& panel : idle)
            rescale(panel.get());
    SWindow::OnScaleChanged(scale);
    OnDataChanged();
}

void SMCListViewEx::OnColorize(uint32_t color) {
    for (VisibleRow& v : m_visible)
        v.panel->SSendMessage(UM_SETCOLORIZE, color);
}

std::wstring SMCListViewEx::GetCursorName(CPoint pt) const {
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
    owner.rect = owner.rect & GetListRect() & GetWindowRect();
    return owner;
}

// ---- container of the row panels ----

bool SMCListViewEx::OnFireEvent(EventArgs& evt) {
    // Events of a row's windows reach the list's host as the list's own would.
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->OnFireEvent(evt);
}

SWND SMCListViewEx::GetFocus() const { return SWindow::IsFocused() ? m_panelFocus : 0; }

void SMCListViewEx::OnSetSwndFocus(SWND swnd) {
    if (swnd && !SWindow::IsFocused()) {
        // The list takes the keys for the row; its focus gained brings the window in.
        m_panelFocus = swnd;
        SetFocus();
        return;
    }
    SetPanelFocus(swnd);
}

SWND SMCListViewEx::OnSetSwndCapture(SWND swnd) {
    const SWND old = m_innerCapture;
    m_innerCapture = swnd;
    m_capturePanel = PanelOf(FromSwnd(swnd));
    SetCapture();  // the host gives the list every mouse message until it releases them itself
    return old;
}

bool SMCListViewEx::OnReleaseSwndCapture() {
    m_innerCapture = 0;
    m_capturePanel = nullptr;
    return true;
}

void SMCListViewEx::OnRedraw(const CRect& rect) {
    if (!m_painting)
        InvalidateRect(rect & GetListRect());
}

void SMCListViewEx::OnRelayoutRequest() {
    m_panelsDirty = true;
    Invalidate();
}

bool SMCListViewEx::SetControlTimer(SWND swnd, UINT id, UINT elapse) {
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->SetControlTimer(swnd, id, elapse);
}

void SMCListViewEx::KillControlTimer(SWND swnd, UINT id) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->KillControlTimer(swnd, id);
}

bool SMCListViewEx::RegisterTimelineHandler(ITimelineHandler* handler) {
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->RegisterTimelineHandler(handler);
}

bool SMCListViewEx::UnregisterTimelineHandler(ITimelineHandler* handler) {
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->UnregisterTimelineHandler(handler);
}

void SMCListViewEx::OnWindowDetached(SWindow* window) {
    if (window->GetSwnd() == m_panelFocus)
        m_panelFocus = 0;
    if (window->GetSwnd() == m_innerCapture)
        m_innerCapture = 0;
    if (window->GetSwnd() == m_innerHover)
        m_innerHover = 0;
    if (ISwndContainer* host = SWindow::GetContainer())
        host->OnWindowDetached(window);
}

void SMCListViewEx::DeferRelease(SWindow* window) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->DeferRelease(window);
}

HWND SMCListViewEx::GetHostHwnd() const {
    ISwndContainer* host = SWindow::GetContainer();
    return host ? host->GetHostHwnd() : nullptr;
}

void SMCListViewEx::RegisterAccel(UINT key, UINT modifiers, SWND swnd) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->RegisterAccel(key, modifiers, swnd);
}

void SMCListViewEx::UnregisterAccel(SWND swnd) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->UnregisterAccel(swnd);
}

}  // namespace SOUI
