/*
 * Gives an edit box an editing state that follows its focus. Gaining focus checks the box, hooks a
 * filter into the host's message loop and registers the parsed accelerator; losing focus undoes
 * all three, and both directions fire SEvtEditStateChanged. While editing, a left click outside
 * the box, the accelerator key, or a command event sent by the box itself drops focus and so ends
 * editing. The accelerator comes from the "accel" text, parsed by the helpers at the top. When
 * disabled, the text takes the disabled state colour and the cue text is drawn fainter.
 */
#include "ui/kit/SCtrlEditEx.h"

#include <optional>
#include <string_view>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/controls/ControlAttr.h"
#include "ui/kit/SEvtEditStateChanged.h"

namespace SOUI {
namespace {

// An accel text this long or longer is not parsed and leaves no accelerator.
constexpr size_t kMaxAccelText = 100;

// Only ASCII letters are folded, so names compare without case for ASCII only.
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameWord(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// One key of an accelerator text: a named key, a letter or digit, F1 to F12.
std::optional<UINT> KeyOfName(std::wstring_view name) {
    struct Named {
        std::wstring_view name;
        UINT key;
    };
    static constexpr Named kKeys[] = {
        {L"enter", VK_RETURN}, {L"return", VK_RETURN}, {L"esc", VK_ESCAPE}, {L"escape", VK_ESCAPE}, {L"tab", VK_TAB},
        {L"space", VK_SPACE},  {L"delete", VK_DELETE}, {L"del", VK_DELETE}, {L"back", VK_BACK},     {L"left", VK_LEFT},
        {L"right", VK_RIGHT},  {L"up", VK_UP},         {L"down", VK_DOWN}};
    // Named keys come first. Then one letter gives its upper-case character code and one digit its
    // own, so "a" gives 'A' and "7" gives '7'.
    for (const Named& k : kKeys)
        if (SameWord(name, k.name))
            return k.key;
    if (name.size() == 1) {
        const wchar_t c = Lower(name[0]);
        if (c >= L'a' && c <= L'z')
            return static_cast<UINT>(c - L'a' + L'A');
        if (c >= L'0' && c <= L'9')
            return static_cast<UINT>(c);
    }
    // For F keys, "f10" reads n = 10 and gives VK_F1 + 9, while "f0", "f13" and "f1x" are
    // rejected. A lone "f" was already taken as a letter.
    if (name.size() >= 2 && name.size() <= 3 && Lower(name[0]) == L'f') {
        UINT n = 0;
        for (wchar_t c : name.substr(1)) {
            if (c < L'0' || c > L'9')
                return std::nullopt;
            n = n * 10 + static_cast<UINT>(c - L'0');
        }
        if (n >= 1 && n <= 12)
            return VK_F1 + n - 1;
    }
    return std::nullopt;
}

// "ctrl+shift+f5": modifiers and a key joined by '+'; false for anything else.
bool ParseAccelerator(std::wstring_view text, UINT* key, UINT* modifiers) {
    UINT mods = 0;
    // Each pass takes the text up to the next '+', trimmed of spaces, so "ctrl + Shift+F5" gives
    // kModCtrl|kModShift with VK_F5. The part after the last '+' must be a key, so "ctrl+" fails.
    // The outputs are written only on success, and a repeated modifier does no harm.
    while (true) {
        const size_t plus = text.find(L'+');
        std::wstring_view part = text.substr(0, plus);
        while (!part.empty() && part.front() == L' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == L' ')
            part.remove_suffix(1);
        if (plus == std::wstring_view::npos) {
            std::optional<UINT> k = KeyOfName(part);
            if (!k)
                return false;
            *key = *k;
            *modifiers = mods;
            return true;
        }
        if (SameWord(part, L"ctrl"))
            mods |= kModCtrl;
        else if (SameWord(part, L"shift"))
            mods |= kModShift;
        else if (SameWord(part, L"alt"))
            mods |= kModAlt;
        else
            return false;
        text.remove_prefix(plus + 1);
    }
}

// Where a client point of a host window is on the screen.
CPoint ToScreen(HWND hwnd, CPoint pt) {
    // Without a host for the window, the point comes back unchanged.
    if (SHostWnd* host = SHostWnd::FromHwnd(hwnd)) {
        const CRect rc = host->GetNativeRect();
        return CPoint(pt.x + rc.left, pt.y + rc.top);
    }
    return pt;
}

}  // namespace

SCtrlEditEx::SCtrlEditEx() {
    GetEventSet()->addEvent(EVT_EDIT_STATE_CHANGED, L"on_richedit_edit_end");
    SubscribeEvent(EVT_CMD, Subscriber(&SCtrlEditEx::OnAccelerator, this));
    SubscribeEvent(EVT_STATECHANGED, Subscriber(&SCtrlEditEx::OnStateChanged, this));
}

SCtrlEditEx::~SCtrlEditEx() { RemoveFilter(); }

void SCtrlEditEx::SetEditState(bool on) {
    // m_editing is set before the event fires, so handlers see the new state.
    m_editing = on;
    SetCheck(on);
    if (on) {
        // The filter is added at most once, and the loop is kept so that RemoveFilter reaches the
        // same loop later.
        if (!m_filterLoop)
            if (ISwndContainer* c = GetContainer())
                if (SHostWnd* host = SHostWnd::FromHwnd(c->GetHostHwnd()))
                    if ((m_filterLoop = host->GetMsgLoop()))
                        m_filterLoop->AddMessageFilter(this);
    } else {
        RemoveFilter();
    }
    SEvtEditStateChanged e(this);
    e.editing = on ? 1 : 0;
    FireEvent(e);
    RegisterAccel(on);
}

void SCtrlEditEx::RegisterAccel(bool on) {
    ISwndContainer* c = GetContainer();
    // Nothing happens without a container or a parsed key; unregistering goes by the box's handle
    // alone.
    if (!c || !m_accelKey)
        return;
    if (on)
        c->RegisterAccel(m_accelKey, m_accelModifiers, GetSwnd());
    else
        c->UnregisterAccel(GetSwnd());
}

void SCtrlEditEx::RemoveFilter() {
    // std::exchange clears the pointer first, so a second call, such as from OnDestroy and then
    // the destructor, does nothing.
    if (SMessageLoop* loop = std::exchange(m_filterLoop, nullptr))
        loop->RemoveMessageFilter(this);
}

bool SCtrlEditEx::OnAccelerator(EventArgs* e) {
    if (e->sender != this || !m_editing)
        return false;
    KillFocus();
    return true;
}

bool SCtrlEditEx::OnStateChanged(EventArgs* e) {
    auto* change = static_cast<EventSwndStateChanged*>(e);
    // Acts only when the disabled bit flips. Becoming disabled uses state colour 3 when one is
    // set, otherwise NormalTextColor, as does becoming enabled again. Alpha is forced to 255, and
    // false lets others still see the event.
    if (e->sender != this || !((change->oldState ^ change->newState) & WndState_Disable))
        return false;
    CColor color = NormalTextColor();
    if ((change->newState & WndState_Disable) && !GetStateTextColor(3).IsNone())
        color = GetStateTextColor(3);
    SetDefaultTextColor(color.WithAlpha(255));
    return false;
}

CColor SCtrlEditEx::NormalTextColor() const {
    if (!GetStateTextColor(0).IsNone())
        return GetStateTextColor(0);
    // Falls back to the parent's text colour, and to black without a parent.
    return GetParent() ? GetParent()->GetTextColor() : CColor(0, 0, 0);
}

BOOL SCtrlEditEx::PreTranslateMessage(MSG* msg) {
    // Only left button presses are examined, and every message passes on with 0 whatever happens.
    if (msg->message != WM_LBUTTONDOWN)
        return 0;
    ISwndContainer* c = GetContainer();
    if (!c)
        return 0;
    // The click goes to screen through the host of the window it arrived at, and the box's rect
    // through the box's own host, so both are compared in the same space.
    const CPoint pt = ToScreen(msg->hwnd, CPoint(PointParamX(msg->lParam), PointParamY(msg->lParam)));
    CRect rc = GetWindowRect();
    const CPoint origin = ToScreen(c->GetHostHwnd(), CPoint(0, 0));
    rc.OffsetRect(origin);
    if (!rc.PtInRect(pt))
        KillFocus();
    return 0;
}

const SAttrTable<SCtrlEditEx>& SCtrlEditEx::GetAttributeTable() {
    using E = SCtrlEditEx;
    using V = const std::wstring&;
    static const SAttrTable<SCtrlEditEx> table{
        {L"accel",
         [](E& e, V v, bool) {
             // The old accelerator is unregistered before the fields change and registered again
             // only while editing; a bad or too-long text leaves none.
             e.RegisterAccel(false);
             e.m_accelKey = e.m_accelModifiers = 0;
             if (v.size() < kMaxAccelText && !ParseAccelerator(v, &e.m_accelKey, &e.m_accelModifiers))
                 e.m_accelKey = e.m_accelModifiers = 0;
             if (e.m_editing)
                 e.RegisterAccel(true);
             return S_FALSE;
         }},
        {L"align",
         [](E& e, V v, bool loading) {
             // Anything but center or right gives left, and the base class still receives the
             // value.
             e.SetParaAlign(v == L"center" ? PFA_CENTER : v == L"right" ? PFA_RIGHT : PFA_LEFT);
             return e.SEdit::OnAttribute(L"align", v, loading);
         }},
        {L"colortextdisable",
         [](E& e, V v, bool loading) {
             // The box repaints whether or not the colour was well formed.
             e.SEdit::OnAttribute(L"colortextdisable", v, loading);
             return S_OK;
         }},
    };
    return table;
}

HRESULT SCtrlEditEx::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SEdit::OnAttribute(name, value, loading);
}

BOOL SCtrlEditEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SEdit::ProcessSwndMessage(msg, wParam, lParam, result);
        // The base class handles the focus change first, then the editing state follows it.
        SetEditState(msg == WM_SETFOCUS);
        return 1;
    case WM_KEYDOWN:
        // A box that takes every key (multi-line) sees its accelerator before the host does.
        if (m_editing && m_accelKey && wParam == m_accelKey && KeyModifiersOf(lParam) == m_accelModifiers) {
            // Modifiers must match exactly: with accel ctrl+s, ctrl+shift+s goes on to the base
            // class.
            KillFocus();
            return 1;
        }
        return SEdit::ProcessSwndMessage(msg, wParam, lParam, result);
    default:
        return SEdit::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SCtrlEditEx::OnPaint(CRenderTarget* rt) {
    if (!IsDisabled(true)) {
        SEdit::OnPaint(rt);
        return;
    }
    // While disabled, the cue colour is drawn at 70% of its alpha, so 255 becomes 178, and it is
    // restored after painting.
    const CColor cue = GetCueColor();
    SetCueColor(cue.WithAlpha(static_cast<uint8_t>(cue.Alpha() * 7 / 10)), false);
    SEdit::OnPaint(rt);
    SetCueColor(cue, false);
}

void SCtrlEditEx::OnDestroy() {
    // The filter and accelerator are removed while the container is still there, before the base
    // class tears down.
    RemoveFilter();
    RegisterAccel(false);
    m_editing = false;
    SEdit::OnDestroy();
}

}  // namespace SOUI
