#include "platform/kit/SHostWnd.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <pugixml.hpp>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SLayoutCreator.h"
#include "platform/kit/WindowPlacement.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

std::unordered_map<HWND, SHostWnd*>& Hosts() {
    thread_local std::unordered_map<HWND, SHostWnd*> hosts;
    return hosts;
}

bool IsMouseMessage(UINT msg) { return (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) || msg == WM_MOUSELEAVE; }

int SizePixels(const SLayoutSize& s, int scale) { return s.ToPixels(scale); }

}  // namespace

SHostWnd::SHostWnd(std::wstring layoutName)
    : m_layoutName(std::move(layoutName)),
      m_alive(std::make_shared<bool>(true)) {
    SetContainer(this);
}

SHostWnd::~SHostWnd() {
    // The window goes first, with its clean-up (the derived parts are gone by now).
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    *m_alive = false;
    if (m_ownStylesPushed)
        if (SApplication* app = SApplication::getSingletonPtr())
            app->RemoveStylePool(m_ownStyles.get());
    m_deferred.clear();
    SetContainer(nullptr);
}

SHostWnd* SHostWnd::FromHwnd(HWND hwnd) {
    auto& hosts = Hosts();
    auto it = hosts.find(hwnd);
    return it == hosts.end() ? nullptr : it->second;
}

// ---- creation ----

HWND SHostWnd::Create(HWND owner, int x, int y, int cx, int cy) {
    if (m_hWnd)
        return m_hWnd;
    m_owner = owner;
    std::weak_ptr<bool> alive = m_alive;
    m_hWnd = CreateMessageWindow([this, alive](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        std::shared_ptr<bool> a = alive.lock();
        if (!a || !*a)
            return 0;
        return HostProc(msg, wp, lp);
    });
    if (!m_hWnd)
        return nullptr;
    Hosts()[m_hWnd] = this;
    IKitBackend* backend = GetThreadBackend();
    if (backend)
        SSendMessage(UM_SETSCALE, static_cast<WPARAM>(NormalizeScale(backend->GetScale(owner))));
    // WM_CREATE builds the tree from the layout.
    if (::SendMessageW(m_hWnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return nullptr;
    }
    CSize size = LayoutSize();
    if (cx > 0)
        size.cx = cx;
    if (cy > 0)
        size.cy = cy;
    m_rcNative = CRect(x < 0 ? 0 : x, y < 0 ? 0 : y, (x < 0 ? 0 : x) + size.cx, (y < 0 ? 0 : y) + size.cy);
    if (backend) {
        NativeWindowParams params;
        params.owner = owner;
        params.rect = m_rcNative;
        params.title = m_title;
        params.toolWindow = m_toolWindow;
        params.noActivate = m_noActivate;
        params.translucent = m_translucent;
        params.minSize = GetMinSize();
        if (!backend->CreateNativeWindow(this, m_hWnd, params)) {
            KitLog(L"native window not created");
            DestroyWindow();
            return nullptr;
        }
    }
    OnSize(size.cx, size.cy);
    if (x < 0 || y < 0)
        CenterWindow(owner);
    OnHostCreated();
    return m_hWnd;
}

BOOL SHostWnd::DestroyWindow() {
    if (!m_hWnd)
        return 0;
    HWND hwnd = m_hWnd;
    BOOL ok = ::DestroyWindow(hwnd);  // WM_DESTROY runs the kit's clean-up
    if (IKitBackend* backend = GetThreadBackend())
        backend->DestroyNativeWindow(hwnd);
    Hosts().erase(hwnd);
    m_hWnd = nullptr;
    m_nativeVisible = false;
    return ok;
}

bool SHostWnd::InitFromXml(pugi::xml_node root) {
    if (!root)
        return false;
    SApplication* app = SApplication::getSingletonPtr();
    for (pugi::xml_node style : root.children("style")) {
        if (!m_ownStyles)
            m_ownStyles = SAutoRefPtr<SStylePool>::Adopt(new SStylePool());
        m_ownStyles->Init(style);
    }
    if (m_ownStyles && !m_ownStyles->IsEmpty() && !m_ownStylesPushed && app) {
        app->PushStylePool(m_ownStyles);
        m_ownStylesPushed = true;
    }
    for (pugi::xml_attribute a : root.attributes())
        SetAttribute(platform::Utf8ToWide(a.name()), platform::Utf8ToWide(a.value()), true);
    pugi::xml_node tree = root.child("root");
    if (tree) {
        for (pugi::xml_attribute a : tree.attributes())
            SetAttribute(platform::Utf8ToWide(a.name()), platform::Utf8ToWide(a.value()), true);
    } else {
        tree = root;
    }
    return CreateChildren(tree);
}

bool SHostWnd::BuildFromLayout() {
    if (m_layoutName.empty())
        return true;
    SApplication* app = SApplication::getSingletonPtr();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, m_layoutName))
        return false;
    SLayoutCreator::CLayoutScope scope(m_layoutName);
    return InitFromXml(doc.document_element());
}

CSize SHostWnd::LayoutSize() {
    const SLayoutParam& lp = GetLayoutParam();
    const int scale = SWindow::GetScale();
    CSize size;
    const bool wrapW = !lp.widthSet || lp.width.IsSpecial();
    const bool wrapH = !lp.heightSet || lp.height.IsSpecial();
    if (!wrapW)
        size.cx = lp.width.ToPixels(scale);
    if (!wrapH)
        size.cy = lp.height.ToPixels(scale);
    if (wrapW || wrapH) {
        CSize desired = SWindow::GetDesiredSize(wrapW ? -1 : size.cx, wrapH ? -1 : size.cy);
        if (wrapW)
            size.cx = desired.cx;
        if (wrapH)
            size.cy = desired.cy;
    }
    const CSize minSize = GetMinSize();
    size.cx = std::max(size.cx, minSize.cx);
    size.cy = std::max(size.cy, minSize.cy);
    return size;
}

void SHostWnd::AutoSizeToContent() {
    const CSize size = LayoutSize();
    MoveWindow(CRect(m_rcNative.TopLeft(), size));
}

// ---- native window ----

void SHostWnd::ShowWindow(int cmdShow) {
    const bool show = cmdShow != SW_HIDE;
    if (show && m_relayout)
        Paint();
    m_nativeVisible = show;
    if (IKitBackend* backend = GetThreadBackend())
        backend->ShowNativeWindow(m_hWnd, show, cmdShow != SW_SHOWNOACTIVATE);
    if (show)
        Redraw();
}

void SHostWnd::EnableNativeWindow(bool enable) {
    m_nativeEnabled = enable;
    if (IKitBackend* backend = GetThreadBackend())
        backend->EnableNativeWindow(m_hWnd, enable);
}

void SHostWnd::MoveWindow(const CRect& wanted) {
    // Never below the minimum (the native window would keep it and the two would differ).
    const CSize minSize = GetMinSize();
    const CRect rect(wanted.TopLeft(),
                     CSize(std::max(wanted.Width(), minSize.cx), std::max(wanted.Height(), minSize.cy)));
    const bool resized = rect.Size() != m_rcNative.Size();
    m_rcNative = rect;
    if (IKitBackend* backend = GetThreadBackend())
        backend->MoveNativeWindow(m_hWnd, rect);
    if (resized)
        OnSize(rect.Width(), rect.Height());
}

void SHostWnd::CenterWindow(HWND over) {
    IKitBackend* backend = GetThreadBackend();
    SHostWnd* owner = over ? FromHwnd(over) : nullptr;
    // The work area of the monitor it is centred on: over an owner, the owner's.
    const CRect workArea = backend ? backend->GetWorkArea(owner ? over : m_hWnd) : CRect();
    const CRect area = owner ? owner->GetNativeRect() : workArea;
    if (area.IsRectEmpty())
        return;
    MoveWindow(CenteredPlacement(m_rcNative.Size(), area, workArea, GetMinSize(),
                                 m_resizable ? Sizing::Resizable : Sizing::Fixed));
}

void SHostWnd::SetTitle(const std::wstring& title) {
    m_title = title;
    if (m_hWnd)
        if (IKitBackend* backend = GetThreadBackend())
            backend->SetNativeTitle(m_hWnd, title);
}

CSize SHostWnd::GetMinSize() const {
    const int scale = SWindow::GetScale();
    return CSize(SizePixels(m_minSize[0], scale), SizePixels(m_minSize[1], scale));
}

void SHostWnd::ApplyMinSize() {
    const CSize minSize = GetMinSize();
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeMinSize(m_hWnd, minSize);
    // A window below its new minimum grows to it, keeping its top left corner.
    if (m_rcNative.Width() < minSize.cx || m_rcNative.Height() < minSize.cy)
        MoveWindow(m_rcNative);
}

CRect SHostWnd::GetHostMargin() const {
    const int scale = SWindow::GetScale();
    return CRect(SizePixels(m_hostMargin[0], scale), SizePixels(m_hostMargin[1], scale),
                 SizePixels(m_hostMargin[2], scale), SizePixels(m_hostMargin[3], scale));
}

void SHostWnd::OnSize(int cx, int cy) {
    SWindow::Move(CRect(0, 0, cx, cy));
    m_relayout = true;
    if (!m_backBuffer)
        m_backBuffer = CRenderTarget::Create(std::max(1, cx), std::max(1, cy));
    else if (m_backBuffer->GetSize() != CSize(cx, cy))
        m_backBuffer->Resize(std::max(1, cx), std::max(1, cy));
    m_dirty = CRect(0, 0, cx, cy);
}

// ---- messages ----

LRESULT SHostWnd::HostProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<bool> alive = m_alive;
    ++m_dispatchDepth;
    LRESULT result = 0;
    ProcessWindowMessage(m_hWnd, msg, wParam, lParam, result);
    if (!*alive)
        return result;
    if (--m_dispatchDepth == 0)
        FlushDeferred();
    return result;
}

BOOL SHostWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (IsMouseMessage(msg)) {
        DispatchMouse(msg, wParam, lParam);
        return 1;
    }
    switch (msg) {
    case WM_CREATE:
        result = BuildFromLayout() ? 0 : -1;
        if (SApplication* app = SApplication::getSingletonPtr(); app && app->GetToolTipFactory() && !m_toolTip) {
            m_toolTip = app->GetToolTipFactory()->CreateToolTip(m_hWnd);
            m_toolTipFromFactory = m_toolTip != nullptr;
            if (m_toolTip)
                if (SMessageLoop* loop = GetMsgLoop())
                    loop->AddMessageFilter(m_toolTip);
        }
        return 1;
    case WM_DESTROY:
        OnHostDestroyed();
        if (m_toolTip && m_toolTipFromFactory) {
            if (SMessageLoop* loop = GetMsgLoop())
                loop->RemoveMessageFilter(m_toolTip);
            if (SApplication* app = SApplication::getSingletonPtr(); app && app->GetToolTipFactory())
                app->GetToolTipFactory()->DestroyToolTip(m_toolTip);
            m_toolTip = nullptr;
        }
        for (const auto& [id, timer] : m_controlTimers)
            if (IKitBackend* backend = GetThreadBackend())
                backend->KillTimer(m_hWnd, id);
        m_controlTimers.clear();
        if (!m_timeline.empty())
            if (IKitBackend* backend = GetThreadBackend())
                backend->KillTimer(m_hWnd, kTimelineTimerId);
        m_timeline.clear();
        return 1;
    case WM_SIZE:
        // A minimised window keeps its layout; a size of 0 says nothing new.
        if (wParam != SIZE_MINIMIZED && lParam != 0)
            OnSize(PointParamX(lParam) & 0xFFFF, PointParamY(lParam) & 0xFFFF);
        return 1;
    case WM_SYSCOMMAND:
        if (IKitBackend* backend = GetThreadBackend()) {
            if (wParam == SC_MINIMIZE)
                backend->MinimizeNative(m_hWnd);
            else if (wParam == SC_MAXIMIZE && m_resizable)
                backend->MaximizeNative(m_hWnd);
            else if (wParam == SC_RESTORE)
                backend->RestoreNative(m_hWnd);
        }
        result = 0;
        return 1;
    case WM_PAINT:
        Paint();
        return 1;
    case WM_TIMER:
        if (wParam == kTimelineTimerId || m_controlTimers.count(wParam)) {
            OnHostTimer(wParam);
            return 1;
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
        // Keys and the input method's text go to the focused control.
        return DispatchKey(msg, wParam, lParam) ? 1 : 0;
    case WM_SETFOCUS:
        // As a dialog does on activation, the control that had the keyboard gets it back, unless
        // another one was given it meanwhile.
        if (SWindow* last = FromSwnd(std::exchange(m_focusToRestore, 0));
            last && !m_focus && last->IsVisible(true) && !last->IsDisabled(true))
            OnSetSwndFocus(last->GetSwnd());
        return 1;
    case WM_KILLFOCUS:
        if (m_focus)
            m_focusToRestore = m_focus;
        OnSetSwndFocus(0);
        return 1;
    case UM_BRINGTOFRONT:
        BringToFront();
        return 1;
    case UM_SETSCALE:
    case UM_SETLANGUAGE:
    case UM_SETCOLORIZE:
        SSendMessage(msg, wParam, lParam);
        if (msg == UM_SETSCALE)
            ApplyMinSize();  // the minimum is in pixels of the new scale
        return 1;
    default:
        return 0;
    }
}

bool SHostWnd::DispatchMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    if (m_relayout)
        Paint();
    // The resize border comes before the controls under it.
    if (!m_capture && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)) {
        static const std::pair<ResizeEdge, const wchar_t*> kCursors[] = {
            {ResizeEdge::Left, L"sizewe"},       {ResizeEdge::Right, L"sizewe"},
            {ResizeEdge::Top, L"sizens"},        {ResizeEdge::Bottom, L"sizens"},
            {ResizeEdge::TopLeft, L"sizenwse"},  {ResizeEdge::BottomRight, L"sizenwse"},
            {ResizeEdge::TopRight, L"sizenesw"}, {ResizeEdge::BottomLeft, L"sizenesw"},
        };
        const ResizeEdge edge = ResizeEdgeAt(pt);
        for (const auto& [e, cursor] : kCursors) {
            if (e != edge)
                continue;
            UpdateHover(nullptr, pt);
            UpdateCursor(cursor);
            if (msg != WM_MOUSEMOVE)
                if (IKitBackend* backend = GetThreadBackend())
                    backend->BeginNativeResize(m_hWnd, edge);
            return true;
        }
    }
    SAutoRefPtr<SWindow> target(FromSwnd(m_capture));
    SWindow* hit = HitTest(pt);
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
        UpdateHover(m_capture ? target.get() : hit, pt);
    if (msg == WM_MOUSEMOVE) {
        SWindow* over = m_capture ? target.get() : hit;
        UpdateCursor(over ? over->GetCursorName(pt) : std::wstring(L"arrow"));
    }
    if (msg == WM_MOUSELEAVE) {
        UpdateHover(nullptr, pt);
        return true;
    }
    if (msg == WM_MOUSEWHEEL) {
        SWindow* w = FromSwnd(m_sendWheel2Hover ? m_hover : m_focus);
        if (!w)
            w = hit;
        for (; w; w = w->GetParent()) {
            BOOL handled = 0;
            w->SSendMessage(msg, wParam, lParam, &handled);
            if (handled)
                return true;
        }
        return false;
    }
    if (!target)
        target = hit;
    if (!target || target->IsDisabled(true))
        return false;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        // A click moves the focus away from a control that is not clicked.
        if (!target->IsFocusable() && m_focus && m_focus != target->GetSwnd()) {
            SWindow* focus = FromSwnd(m_focus);
            bool inside = false;
            for (SWindow* w = target.get(); w; w = w->GetParent())
                if (w == focus)
                    inside = true;
            if (!inside)
                OnSetSwndFocus(0);
        }
    }
    if (msg == WM_RBUTTONUP) {
        EventCtxMenu e(target.get());
        e.pt = pt;
        target->FireEvent(e);
        if (e.cancel)
            return true;
    }
    target->SSendMessage(msg, wParam, lParam);
    return true;
}

void SHostWnd::UpdateCursor(const std::wstring& name) {
    if (name == m_cursorShown)
        return;
    m_cursorShown = name;
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetCursor(m_hWnd, name);
}

ResizeEdge SHostWnd::ResizeEdgeAt(CPoint pt) const {
    IKitBackend* backend = GetThreadBackend();
    if (!m_resizable || !m_hWnd || (backend && backend->IsNativeMaximized(m_hWnd)))
        return ResizeEdge::None;
    const CRect margin = GetHostMargin();
    const int w = m_rcNative.Width(), h = m_rcNative.Height();
    if (pt.x < 0 || pt.y < 0 || pt.x >= w || pt.y >= h)
        return ResizeEdge::None;
    const bool inLeft = pt.x < margin.left, inRight = pt.x >= w - margin.right;
    const bool inTop = pt.y < margin.top, inBottom = pt.y >= h - margin.bottom;
    if (!inLeft && !inRight && !inTop && !inBottom)
        return ResizeEdge::None;
    // Along a border, the last few pixels before a corner take the corner.
    const int grip = kResizeCornerGrip * SWindow::GetScale() / 100;
    const bool left = inLeft || ((inTop || inBottom) && pt.x < std::max<int>(margin.left, grip));
    const bool right = !left && (inRight || ((inTop || inBottom) && pt.x >= w - std::max<int>(margin.right, grip)));
    const bool top = inTop || ((inLeft || inRight) && pt.y < std::max<int>(margin.top, grip));
    const bool bottom = !top && (inBottom || ((inLeft || inRight) && pt.y >= h - std::max<int>(margin.bottom, grip)));
    if (top)
        return left ? ResizeEdge::TopLeft : right ? ResizeEdge::TopRight : ResizeEdge::Top;
    if (bottom)
        return left ? ResizeEdge::BottomLeft : right ? ResizeEdge::BottomRight : ResizeEdge::Bottom;
    return left ? ResizeEdge::Left : ResizeEdge::Right;
}

bool SHostWnd::BringToFront() {
    IKitBackend* backend = GetThreadBackend();
    if (!m_hWnd || !backend)
        return false;
    if (!m_nativeVisible)
        ShowWindow(SW_SHOWNORMAL);
    // Presenting also brings a minimised window back (a maximised one stays so).
    return backend->PresentNative(m_hWnd);
}

void SHostWnd::UpdateHover(SWindow* hit, CPoint pt) {
    const SWND now = hit ? hit->GetSwnd() : 0;
    if (now != m_hover) {
        SAutoRefPtr<SWindow> old(FromSwnd(m_hover));
        m_hover = now;
        if (old)
            old->SSendMessage(WM_MOUSELEAVE);
        if (hit)
            hit->SSendMessage(WM_MOUSEHOVER, 0, MakePointParam(pt.x, pt.y));
    }
    if (!m_toolTip)
        return;
    // The tip changes with its owner, which may be a part of the hovered window (a list's row).
    SWindow::ToolTipOwner owner;
    if (hit && !hit->IsDestroyed())
        owner = hit->GetToolTipOwnerAt(pt);
    if (TIPID{owner.swnd, 0} == m_tipShown)
        return;
    m_tipShown = TIPID{owner.swnd, 0};
    if (owner.swnd)
        m_toolTip->UpdateTip(m_tipShown, owner.rect, owner.text, SWindow::GetScale());
    else
        m_toolTip->ClearTip();
}

bool SHostWnd::DispatchKey(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        const UINT mods = KeyModifiersOf(lParam);
        SWindow* focus = FromSwnd(m_focus);
        // A control that takes the key itself (an edit's Enter) sees it before the accelerators.
        const bool focusWants = focus && (focus->OnGetDlgCode() & 0x0004 /* DLGC_WANTALLKEYS */);
        if (!focusWants) {
            std::vector<Accel> accels = m_accels;
            for (const Accel& a : accels) {
                if (a.key != wParam || a.modifiers != mods)
                    continue;
                SAutoRefPtr<SWindow> w(FromSwnd(a.swnd));
                if (!w || !w->IsVisible(true) || w->IsDisabled(true))
                    continue;
                w->FireCommand();
                return true;
            }
        }
    }
    SWindow* focus = FromSwnd(m_focus);
    if (!focus)
        return false;
    BOOL handled = 0;
    focus->SSendMessage(msg, wParam, lParam, &handled);
    return handled != 0;
}

BOOL SHostWnd::OnEvent(EventArgs* evt) {
    for (const EventHandler& h : m_eventHandlers) {
        if (h.eventId != evt->id)
            continue;
        const bool match = h.name.empty() ? (h.senderId != 0 && h.senderId == evt->idFrom) : h.name == evt->nameFrom;
        if (match && h.fn(evt))
            return 1;
    }
    return 0;
}

void SHostWnd::AddEventHandler(int eventId, std::wstring senderName, std::function<bool(EventArgs*)> handler) {
    m_eventHandlers.push_back({eventId, std::move(senderName), 0, std::move(handler)});
}

void SHostWnd::AddEventHandler(int eventId, int senderId, std::function<bool(EventArgs*)> handler) {
    m_eventHandlers.push_back({eventId, L"", senderId, std::move(handler)});
}

SMessageLoop* SHostWnd::GetMsgLoop() {
    SApplication* app = SApplication::getSingletonPtr();
    return app ? app->GetMsgLoop() : nullptr;
}

bool SHostWnd::DropFiles(const std::vector<std::wstring>& paths, CPoint pt) {
    if (m_relayout)
        Paint();
    for (SWindow* w = HitTest(pt); w; w = w->GetParent())
        if (w->OnDropFiles(paths, pt))
            return true;
    return false;
}

// ---- painting ----

void SHostWnd::Paint() {
    if (m_relayout) {
        m_relayout = false;
        UpdateLayout();
    }
    if (!m_backBuffer || m_dirty.IsRectEmpty())
        return;
    const CRect dirty = m_dirty & CRect(CPoint(0, 0), m_backBuffer->GetSize());
    m_dirty = CRect();
    if (dirty.IsRectEmpty())
        return;
    m_backBuffer->PushClipRect(dirty);
    m_backBuffer->ClearRect(dirty, CColor(0, 0, 0, 0));
    RenderTree(m_backBuffer.get(), dirty);
    m_backBuffer->PopClip();
    if (IKitBackend* backend = GetThreadBackend())
        backend->InvalidateNative(m_hWnd, dirty);
}

void SHostWnd::Redraw() {
    m_dirty = GetWindowRect();
    Paint();
}

BitmapPtr SHostWnd::Snapshot() {
    Paint();
    return m_backBuffer ? m_backBuffer->Snapshot() : BitmapPtr();
}

// ---- container ----

bool SHostWnd::OnFireEvent(EventArgs& evt) { return OnEvent(&evt) != 0; }

void SHostWnd::OnSetSwndFocus(SWND swnd) {
    if (swnd == m_focus)
        return;
    SAutoRefPtr<SWindow> old(FromSwnd(m_focus));
    m_focus = swnd;
    if (old)
        old->SSendMessage(WM_KILLFOCUS, swnd);
    if (SWindow* now = FromSwnd(swnd))
        now->SSendMessage(WM_SETFOCUS);
}

SWND SHostWnd::OnSetSwndCapture(SWND swnd) {
    const SWND old = m_capture;
    m_capture = swnd;
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeCapture(m_hWnd, swnd != 0);
    return old;
}

bool SHostWnd::OnReleaseSwndCapture() {
    m_capture = 0;
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeCapture(m_hWnd, false);
    return true;
}

void SHostWnd::OnRedraw(const CRect& rect) {
    m_dirty = m_dirty | rect;
    if (m_hWnd && m_nativeVisible)
        if (IKitBackend* backend = GetThreadBackend())
            backend->InvalidateNative(m_hWnd, CRect());
}

void SHostWnd::OnRelayoutRequest() { m_relayout = true; }

bool SHostWnd::SetControlTimer(SWND swnd, UINT id, UINT elapse) {
    IKitBackend* backend = GetThreadBackend();
    if (!m_hWnd || !backend)
        return false;
    for (const auto& [hostId, timer] : m_controlTimers)
        if (timer.swnd == swnd && timer.id == id)
            return backend->SetTimer(m_hWnd, hostId, elapse);
    const UINT_PTR hostId = m_nextTimerId++;
    if (!backend->SetTimer(m_hWnd, hostId, elapse))
        return false;
    m_controlTimers[hostId] = {swnd, id};
    return true;
}

void SHostWnd::KillControlTimer(SWND swnd, UINT id) {
    for (auto it = m_controlTimers.begin(); it != m_controlTimers.end(); ++it) {
        if (it->second.swnd != swnd || it->second.id != id)
            continue;
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, it->first);
        m_controlTimers.erase(it);
        return;
    }
}

bool SHostWnd::RegisterTimelineHandler(ITimelineHandler* handler) {
    if (!handler || std::find(m_timeline.begin(), m_timeline.end(), handler) != m_timeline.end())
        return false;
    m_timeline.push_back(handler);
    if (m_timeline.size() == 1 && m_hWnd)
        if (IKitBackend* backend = GetThreadBackend())
            backend->SetTimer(m_hWnd, kTimelineTimerId, kTimelineInterval);
    return true;
}

bool SHostWnd::UnregisterTimelineHandler(ITimelineHandler* handler) {
    auto it = std::find(m_timeline.begin(), m_timeline.end(), handler);
    if (it == m_timeline.end())
        return false;
    m_timeline.erase(it);
    if (m_timeline.empty() && m_hWnd)
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, kTimelineTimerId);
    return true;
}

void SHostWnd::OnHostTimer(UINT_PTR id) {
    if (id == kTimelineTimerId) {
        std::vector<ITimelineHandler*> handlers = m_timeline;
        for (ITimelineHandler* h : handlers)
            if (std::find(m_timeline.begin(), m_timeline.end(), h) != m_timeline.end())
                h->OnNextFrame();
        return;
    }
    auto it = m_controlTimers.find(id);
    if (it == m_controlTimers.end())
        return;
    const ControlTimer timer = it->second;
    SAutoRefPtr<SWindow> w(FromSwnd(timer.swnd));
    if (!w) {
        // The control is gone: its timer goes too.
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, id);
        m_controlTimers.erase(it);
        return;
    }
    w->SSendMessage(UM_CONTROL_TIMER, timer.id);
}

void SHostWnd::OnWindowDetached(SWindow* window) {
    const SWND swnd = window->GetSwnd();
    if (m_focus == swnd)
        m_focus = 0;
    if (m_focusToRestore == swnd)
        m_focusToRestore = 0;
    if (m_capture == swnd)
        OnReleaseSwndCapture();
    if (m_hover == swnd)
        m_hover = 0;
    for (auto it = m_controlTimers.begin(); it != m_controlTimers.end();) {
        if (it->second.swnd == swnd) {
            if (IKitBackend* backend = GetThreadBackend())
                backend->KillTimer(m_hWnd, it->first);
            it = m_controlTimers.erase(it);
        } else {
            ++it;
        }
    }
    if (auto* handler = dynamic_cast<ITimelineHandler*>(window))
        UnregisterTimelineHandler(handler);
}

void SHostWnd::DeferRelease(SWindow* window) {
    m_deferred.emplace_back(window);
    if (m_dispatchDepth == 0)
        FlushDeferred();
}

void SHostWnd::FlushDeferred() {
    // Releasing may destroy windows that defer more releases.
    while (!m_deferred.empty()) {
        std::vector<SAutoRefPtr<SWindow>> batch;
        batch.swap(m_deferred);
    }
}

void SHostWnd::RegisterAccel(UINT key, UINT modifiers, SWND swnd) {
    UnregisterAccel(swnd);
    m_accels.push_back({key, modifiers, swnd});
}

void SHostWnd::UnregisterAccel(SWND swnd) {
    m_accels.erase(std::remove_if(m_accels.begin(), m_accels.end(), [swnd](const Accel& a) { return a.swnd == swnd; }),
                   m_accels.end());
}

// ---- attributes ----

HRESULT SHostWnd::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"title") {
        SApplication* app = SApplication::getSingletonPtr();
        SetTitle(app ? app->tr(value, L"title") : value);
        return S_FALSE;
    }
    if (name == L"minsize") {
        std::vector<std::wstring> parts = SplitTrimmed(value, L',');
        if (parts.size() != 2)
            return E_FAIL;
        std::optional<SLayoutSize> w = SLayoutSize::Parse(parts[0]), h = SLayoutSize::Parse(parts[1]);
        if (!w || !h || w->value < 0 || h->value < 0)
            return E_FAIL;
        m_minSize[0] = *w;
        m_minSize[1] = *h;
        if (!loading && m_hWnd)
            ApplyMinSize();
        return S_FALSE;
    }
    if (name == L"margin") {
        std::vector<std::wstring> parts = SplitTrimmed(value, L',');
        if (parts.size() != 1 && parts.size() != 4)
            return E_FAIL;
        SLayoutSize v[4];
        for (size_t i = 0; i < parts.size(); ++i) {
            std::optional<SLayoutSize> s = SLayoutSize::Parse(parts[i]);
            if (!s || s->value < 0)
                return E_FAIL;
            v[i] = *s;
        }
        if (parts.size() == 1)
            v[1] = v[2] = v[3] = v[0];
        for (int i = 0; i < 4; ++i)
            m_hostMargin[i] = v[i];
        return S_FALSE;
    }
    if (name == L"translucent") {
        m_translucent = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"toolwindow") {
        m_toolWindow = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"noactivate") {
        m_noActivate = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"appmainwnd") {
        m_appMainWnd = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"resizable") {
        m_resizable = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"sendwheel2hover") {
        m_sendWheel2Hover = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"width" || name == L"height" || name == L"size") {
        HRESULT hr = SWindow::OnAttribute(name, value, loading);
        // At run time the host follows its new size at once.
        if (hr != E_FAIL && !loading && m_hWnd)
            AutoSizeToContent();
        return hr;
    }
    return SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
