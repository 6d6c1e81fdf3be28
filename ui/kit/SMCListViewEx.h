#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/ISwndContainer.h"
#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/controls/CScrollBarPart.h"
#include "ui/kit/CMcRowLocator.h"
#include "ui/kit/IMcAdapterEx.h"
#include "ui/kit/IMcDataSetObserver.h"

namespace SOUI {

class SHeaderCtrl;
class SItemPanel;

// "mclistviewex": the multi-column list of the file pages. Rows come from an
// IMcAdapterEx and are drawn by item panels made from the layout's
// <template> (only the visible rows have one; panels leaving the view are
// kept per view type for the next row of that type). The columns come from
// the header child (any window of class "header"), which the list keeps at
// its top, "headerHeight" high; a row's cells are the panel's children named
// by the adapter's column names, placed in their column spans.
//
// Selection lives in the adapter. A plain press on a row or on empty space
// starts a band selection (auto-scrolling with control timer 110 every
// 10 ms while the pointer is above or below the rows); Shift and Ctrl
// presses extend or toggle; with "canSwapItem" a press on a selected row
// held for more than 100 ms drags the selection to a drop line
// (MoveSelectTo). A click on a row that is not the current one makes it
// current: EventLVSelChanging (15100, cancellable) then EventLVSelChanged
// (15101). Keys: Up, Down, Page Up, Page Down, Home and End move the
// current row; Enter and Escape go to the owner window when one is set
// (else they are left to the host); with "wantTab" the current row sees
// each key-down first. The other keys, the input method's messages and the
// wheel over the current row go to that row (its focused window, else the
// panel) first.
//
// The panels are not children of the list in the window tree: the list is
// their container, hands them the mouse (the panel under the pointer, and
// inside it the window under the pointer or holding the capture), paints
// them and forwards their events and timers to its own host. A window of a
// row that takes the focus gives the host's focus to the list and is the
// row's focused window while the list keeps it; when the list loses the
// focus the window is remembered, and when the list gains it again the
// window of the current row gets it back. Tooltips are those of the row's
// window under the pointer.
//
// Attributes (besides SWindow's): "headerHeight" (38 when not given),
// "hotTrack", "dividerSkin", "dividerSize", "wantTab", "canSwapItem" (1),
// "colorSwapLine", "colorDropBk", "dropBkAlpha" (88), "hscrollshow",
// "vscrollshow", "droplineheight" (1), "sbSkin", "sbWidth" (also "sbWid"),
// "scrollSpeed" (pixels per wheel notch at 100 percent). UI thread only.
class SMCListViewEx : public SWindow, public ISwndContainer, public IMcDataSetObserver {
    SOUI_CLASS_NAME(SMCListViewEx, SWindow, L"mclistviewex")

public:
    static constexpr UINT kAutoScrollTimer = 110;
    static constexpr UINT kAutoScrollMs = 10;
    static constexpr int64_t kDragDelayMs = 100;

    SMCListViewEx();
    ~SMCListViewEx() override;

    // False without a row template. Null detaches the adapter.
    BOOL SetAdapter(IMcAdapterEx* adapter);
    IMcAdapterEx* GetAdapter() const { return m_adapter; }
    void SetSel(int row, BOOL notify);
    int GetSel() const { return m_curRow; }
    void ScrollRowIntoView(int row);
    // The client rectangle below the header (host-window coordinates; bottom not clamped).
    CRect GetListRect() const;
    int GetHeaderHeight() const;
    SHeaderCtrl* GetHeader() const { return m_header; }
    // The panel of the visible row under the point, or null.
    SItemPanel* RowAtPoint(CPoint pt) const;
    CRect RowRect(int row) const;
    // The visible row's panel, or null.
    SItemPanel* GetRowPanel(int row) const;
    int GetFirstVisibleRow() const { return m_firstRow; }
    int GetVisibleRowCount() const { return static_cast<int>(m_visible.size()); }
    // Panels made so far, visible and idle.
    size_t GetPanelCount() const;
    int GetScrollPos(bool vertical) const { return Bar(vertical).GetPos(); }
    bool IsScrollBarShown(bool vertical) const { return m_barShown[vertical ? 1 : 0]; }
    // Column and row operations the program does not call.
    // Answers the new column's index, or -1.
    int InsertColumn(int index, const std::wstring& text, int width, LPARAM data = 0);
    bool DeleteColumn(int index);
    int GetColumnCount() const;
    // A hidden column keeps its width for when it is shown again; answers the column's visibility.
    bool SetColumnVisible(int index, bool visible);
    // Scrolls the row to the top of the rows (alignTop) or to their bottom.
    void EnsureRowVisible(int row, bool alignTop);
    // Refills a visible row's panel (rows of one height), else rebuilds the visible rows.
    void UpdateRow(int row);

    // Enter and Escape are sent to this window's host; null leaves them to the list's own host.
    void SetOwner(HWND owner) { m_owner = owner; }
    bool IsBandActive() const { return m_bandActive; }
    bool IsDragMoveActive() const { return m_dragMove; }
    bool IsAutoScrolling() const { return m_autoScroll; }
    // The band's fill: the colour with its alpha scaled by bandAlpha / 256 (as it is at 255).
    static CColor BandFillColor(CColor color, int bandAlpha);

    bool OnScroll(bool vertical, UINT code, int pos) override;
    void UpdateChildrenPosition() override;
    std::wstring GetCursorName(CPoint pt) const override;
    std::wstring GetToolTipAt(CPoint pt) const override;
    // The window of the row under the point with its own tip, cut to the rows area.
    ToolTipOwner GetToolTipOwnerAt(CPoint pt) const override;
    // The window of a row panel that takes the row's keys while the list has the focus; 0 none.
    SWND GetPanelFocus() const { return m_panelFocus; }
    UINT OnGetDlgCode() const override { return m_wantTab ? 0xFFFF : 0; }

    // ---- the adapter's notices ----
    void onChanged() override { OnDataChanged(); }
    void onInvalidated() override;
    void onItemChanged(int row) override { OnDataChanged(); }

    // ---- container of the row panels ----
    bool OnFireEvent(EventArgs& evt) override;
    SWND GetFocus() const override;
    void OnSetSwndFocus(SWND swnd) override;
    SWND GetCapture() const override { return m_innerCapture; }
    SWND OnSetSwndCapture(SWND swnd) override;
    bool OnReleaseSwndCapture() override;
    SWND GetHover() const override { return m_innerHover; }
    void OnRedraw(const CRect& rect) override;
    void OnRelayoutRequest() override;
    bool SetControlTimer(SWND swnd, UINT id, UINT elapse) override;
    void KillControlTimer(SWND swnd, UINT id) override;
    bool RegisterTimelineHandler(ITimelineHandler* handler) override;
    bool UnregisterTimelineHandler(ITimelineHandler* handler) override;
    void OnWindowDetached(SWindow* window) override;
    void DeferRelease(SWindow* window) override;
    HWND GetHostHwnd() const override;
    int GetScale() const override { return SWindow::GetScale(); }
    void RegisterAccel(UINT key, UINT modifiers, SWND swnd) override;
    void UnregisterAccel(SWND swnd) override;

    // Its attributes (SMCListViewExAttributes.cpp); other names go on to SWindow's.
    static const SAttrTable<SMCListViewEx>& GetAttributeTable();

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnInitFinished(pugi::xml_node node) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;
    void AfterPaint(CRenderTarget* rt) override;
    void OnScaleChanged(int scale) override;
    void OnColorize(uint32_t color) override;
    void OnDestroy() override;

private:
    struct VisibleRow {
        SAutoRefPtr<SItemPanel> panel;
        int viewType = 0;
    };

    CScrollBarPart& Bar(bool vertical) { return m_bars[vertical ? 1 : 0]; }
    const CScrollBarPart& Bar(bool vertical) const { return m_bars[vertical ? 1 : 0]; }
    int BarWidth() const { return m_sbWidth.ToPixels(SWindow::GetScale()); }
    // The client rectangle without the shown bars.
    CRect GetViewClient() const;
    bool HasTemplate() const { return static_cast<bool>(m_locator); }
    int RowCount() const { return m_adapter ? m_adapter->getCount() : 0; }
    int HeaderWidth() const;

    void SetRowLocator(std::unique_ptr<CMcRowLocator> locator);
    void OnDataChanged();
    void RecalcScrollBars();
    void PlaceHeader();
    void RefreshRows();
    void PlaceCells(SItemPanel* panel);
    void RelayoutColumns();
    SAutoRefPtr<SItemPanel> MakePanel(int viewType);
    void ReleasePanel(SItemPanel* panel);
    void DestroyPanels();
    pugi::xml_node TemplateFor(int viewType) const;
    int ScrollBy(bool vertical, int delta);
    bool SetScrollPosition(bool vertical, int pos);

    bool OnHeaderChanged(EventArgs* evt);
    bool OnHeaderClick(EventArgs* evt);
    bool OnPanelClick(EventArgs* evt);

    BOOL OnKeyDown(WPARAM key, LPARAM lParam);
    // The current row's focused window, else its panel; null without a visible current row.
    SWindow* RowKeyReceiver() const;
    bool ForwardWheelToRow(WPARAM wParam, LPARAM lParam);
    void SetPanelFocus(SWND swnd);
    void StorePanelFocus(SWND next);
    void RestorePanelFocus();
    bool OnBarMouse(UINT msg, CPoint pt);
    void OnMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnMouseMoveGestures(WPARAM wParam, CPoint pt, SItemPanel* row);
    void OnLButtonUpGestures(WPARAM wParam, CPoint pt, SItemPanel* row);
    void UpdateHoverPanel(SItemPanel* panel, WPARAM wParam, CPoint pt);
    // Hands the mouse message to the window of the panel that takes it.
    void ForwardToPanel(SItemPanel* panel, UINT msg, WPARAM wParam, LPARAM lParam);
    void ExtendBandAfterScroll(bool moved, int oldPos, int newPos);
    void EndGestures();
    CRect BandRect() const;
    void InvalidateBand();
    int64_t Now() const;
    SItemPanel* PanelOf(SWindow* window) const;

    IMcAdapterEx* m_adapter = nullptr;
    std::unique_ptr<CMcRowLocator> m_locator;
    pugi::xml_document m_template;
    int m_firstRow = -1;
    std::vector<VisibleRow> m_visible;  // the first visible row first
    std::map<int, std::vector<SAutoRefPtr<SItemPanel>>> m_recycle;
    SItemPanel* m_capturePanel = nullptr;
    SItemPanel* m_hoverPanel = nullptr;
    SItemPanel* m_pressPanel = nullptr;  // the panel a forwarded left press went to
    SWND m_innerCapture = 0;             // the window of a panel that holds the mouse
    SWND m_innerHover = 0;               // the window of a panel under the pointer
    SWND m_panelFocus = 0;               // the focused window of a row panel (kept while the list has no focus)
    SHeaderCtrl* m_header = nullptr;
    HWND m_owner = nullptr;

    // Gestures (host-window coordinates).
    CPoint m_bandStart;
    CPoint m_bandCurrent;
    CPoint m_lastMouse;
    bool m_bandActive = false;
    bool m_dragMove = false;
    bool m_dragMoved = false;
    bool m_dropAbove = false;
    bool m_cursorAbove = false;
    bool m_cursorBelow = false;
    bool m_leftDown = false;
    bool m_autoScroll = false;
    // Press times (ms of the kit's clock, which may start at 0): none when empty.
    std::optional<int64_t> m_pressSelectedMs;
    std::optional<int64_t> m_pressUnselectedMs;

    int m_curRow = -1;
    CColor m_colorSwapLine = CColor(0, 0, 0, 255);
    CColor m_colorDropBk = CColor(0x00FF0000u);
    std::wstring m_dividerSkin;
    SLayoutSize m_dividerSize;
    int m_wantTab = 0;
    bool m_dataInvalidated = true;
    int m_canSwap = 1;
    int m_dropBkAlpha = 88;
    bool m_hscrollShow = true;
    bool m_vscrollShow = true;
    SLayoutSize m_headerHeight = SLayoutSize::Dp(38);
    int m_hotTrack = 0;
    int m_dropLineHeight = 1;
    std::wstring m_sbSkin;
    SLayoutSize m_sbWidth = SLayoutSize::Dp(10);
    SLayoutSize m_scrollSpeed = SLayoutSize::Dp(100);
    CScrollBarPart m_bars[2] = {CScrollBarPart(false), CScrollBarPart(true)};
    bool m_barShown[2] = {false, false};
    int m_barDrag = -1;                  // the bar being dragged (0 horizontal, 1 vertical), -1 none
    std::map<int, int> m_hiddenColumns;  // column -> its width before it was hidden, pixels
    bool m_painting = false;
    bool m_panelsDirty = false;
};

}  // namespace SOUI
