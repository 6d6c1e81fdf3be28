/*
 * Ties a tree of kit windows to one message window. Create makes the message window and registers
 * it in a per-thread table that FromHwnd reads. It then sends WM_CREATE to build the tree, sizes
 * the tree and asks the thread's backend for a native window. The message procedure holds only a
 * weak pointer to the alive flag, so messages after the destructor return 0 without touching the
 * object. Windows leaving the tree drop the host's references and timers, and released windows
 * wait in a list while the dispatch depth is above zero.
 */
#include "platform/kit/SHostWnd.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <pugixml.hpp>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SLayoutCreator.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

std::unordered_map<HWND, SHostWnd*>& Hosts() {
    // thread_local: each UI thread sees only the hosts it created.
    thread_local std::unordered_map<HWND, SHostWnd*> hosts;
    return hosts;
}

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

HWND SHostWnd::Create(HWND owner, int x, int y, int cx, int cy) {
    if (m_hWnd)
        return m_hWnd;
    m_owner = owner;
    std::weak_ptr<bool> alive = m_alive;
    m_hWnd = CreateMessageWindow([this, alive](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        // The lock fails once the flag is freed; a false flag means the destructor has run.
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
    // A layout larger than the screen at the monitor's scale is laid out at a smaller one.
    if (backend) {
        const int fitting = ScaleFittingScreen(SWindow::GetScale());
        if (fitting != SWindow::GetScale())
            SSendMessage(UM_SETSCALE, static_cast<WPARAM>(fitting));
    }
    CSize size = LayoutSize();
    if (cx > 0)
        size.cx = cx;
    if (cy > 0)
        size.cy = cy;
    // A negative x or y is placed at 0 for now and centred once the native window exists; e.g.
    // x=-1, y=50 with size 400x300 gives 0,50,400,350 before centring.
    m_rcNative = CRect(x < 0 ? 0 : x, y < 0 ? 0 : y, (x < 0 ? 0 : x) + size.cx, (y < 0 ? 0 : y) + size.cy);
    if (backend) {
        NativeWindowParams params;
        params.owner = owner;
        params.rect = m_rcNative;
        params.title = m_title;
        params.toolWindow = m_toolWindow;
        params.noActivate = m_noActivate;
        params.translucent = m_translucent;
        params.minSize = GetMinSizeOnScreen();
        // A failure destroys the message window too, so no host stays registered without a native
        // window.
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
    // The backend's window goes after the kit's clean-up and before the table entry, so FromHwnd
    // still finds the host during WM_DESTROY.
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
    // Every style element is merged into one pool owned by this host. The pool is pushed to the
    // application once, and only when it holds something.
    for (pugi::xml_node style : root.children("style")) {
        if (!m_ownStyles)
            m_ownStyles = SAutoRefPtr<SStylePool>::Adopt(new SStylePool());
        m_ownStyles->Init(style);
    }
    if (m_ownStyles && !m_ownStyles->IsEmpty() && !m_ownStylesPushed && app) {
        app->PushStylePool(m_ownStyles);
        m_ownStylesPushed = true;
    }
    // Attributes of the document element and then of a root child both apply to this host; with no
    // root child, the document element itself holds the children.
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
    // A width or height that is unset or special is measured from the content. E.g. width set and
    // height unset asks GetDesiredSize(width in pixels, -1) and takes only its height; both sides
    // are then raised to the minimum size.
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

void SHostWnd::OnWindowDetached(SWindow* window) {
    const SWND swnd = window->GetSwnd();
    // Each reference the host holds to the leaving window is cleared, so none outlives it.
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
    // While the dispatch depth is above zero, the reference waits in the list.
    if (m_dispatchDepth == 0)
        FlushDeferred();
}

void SHostWnd::FlushDeferred() {
    // Releasing may destroy windows that defer more releases.
    while (!m_deferred.empty()) {
        std::vector<SAutoRefPtr<SWindow>> batch;
        // Swapping first lets releases from the batch append to m_deferred; the batch's references
        // drop at the end of each pass, and the loop repeats until nothing more was added.
        batch.swap(m_deferred);
    }
}

}  // namespace SOUI
