// SHostWnd's attributes: its table, searched before SWindow's.
#include "platform/kit/SHostWnd.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/kit/SApplication.h"

namespace SOUI {
namespace {

// A switch the host reads when it makes its window: nothing to refresh now.
HRESULT SetSwitch(const std::wstring& value, bool& target) {
    // Every value is stored and S_FALSE is returned, even for a value ParseBool does not take as
    // true; nothing is resized or redrawn here.
    target = ParseBool(value);
    return S_FALSE;
}

}  // namespace

// SWindow parses the value into the layout. Only when that did not fail, the attribute came at run
// time (not while loading) and the window exists does the host resize to its content; otherwise
// only the layout value changes.
HRESULT SHostWnd::SetSizeAttr(const wchar_t* name, const std::wstring& value, bool loading) {
    HRESULT hr = SWindow::OnAttribute(name, value, loading);
    // At run time the host follows its new size at once.
    if (hr != E_FAIL && !loading && m_hWnd)
        AutoSizeToContent();
    return hr;
}

const SAttrTable<SHostWnd>& SHostWnd::GetAttributeTable() {
    using H = SHostWnd;
    using V = const std::wstring&;
    // Built once, on the first call, and shared by every host; each entry takes the host, the
    // value and the loading flag and returns the attribute's result.
    static const SAttrTable<SHostWnd> table{
        {L"title",
         [](H& h, V v, bool) {
             SApplication* app = SApplication::getSingletonPtr();
             // With an application, the title goes through its translation with the context
             // "title"; without one, it is taken as written.
             h.SetTitle(app ? app->tr(v, L"title") : v);
             return S_FALSE;
         }},
        {L"minsize",
         [](H& h, V v, bool loading) {
             // Exactly two comma-separated parts, width then height, as in "400,300". One part,
             // three parts or a negative value fails and leaves the old minimum as it was.
             std::vector<std::wstring> parts = SplitTrimmed(v, L',');
             if (parts.size() != 2)
                 return E_FAIL;
             std::optional<SLayoutSize> w = SLayoutSize::Parse(parts[0]), ht = SLayoutSize::Parse(parts[1]);
             if (!w || !ht || w->value < 0 || ht->value < 0)
                 return E_FAIL;
             h.m_minSize[0] = *w;
             h.m_minSize[1] = *ht;
             // At run time the native window gets the new minimum and grows to it; while loading,
             // only the values are kept.
             if (!loading && h.m_hWnd)
                 h.ApplyMinSize();
             return S_FALSE;
         }},
        {L"margin",
         [](H& h, V v, bool) {
             std::vector<std::wstring> parts = SplitTrimmed(v, L',');
             // One value for all four sides or four values. GetHostMargin reads index 0 to 3 as
             // left, top, right, bottom; so "4,8,4,8" is 4 at the sides and 8 at the top and
             // bottom.
             if (parts.size() != 1 && parts.size() != 4)
                 return E_FAIL;
             SLayoutSize sizes[4];
             for (size_t i = 0; i < parts.size(); ++i) {
                 std::optional<SLayoutSize> s = SLayoutSize::Parse(parts[i]);
                 if (!s || s->value < 0)
                     return E_FAIL;
                 sizes[i] = *s;
             }
             if (parts.size() == 1)
                 sizes[1] = sizes[2] = sizes[3] = sizes[0];
             // Copied only after every part parsed, so a bad part keeps the whole old margin.
             for (int i = 0; i < 4; ++i)
                 h.m_hostMargin[i] = sizes[i];
             return S_FALSE;
         }},
        {L"translucent", [](H& h, V v, bool) { return SetSwitch(v, h.m_translucent); }},
        {L"toolwindow", [](H& h, V v, bool) { return SetSwitch(v, h.m_toolWindow); }},
        {L"noactivate", [](H& h, V v, bool) { return SetSwitch(v, h.m_noActivate); }},
        {L"appmainwnd", [](H& h, V v, bool) { return SetSwitch(v, h.m_appMainWnd); }},
        {L"resizable", [](H& h, V v, bool) { return SetSwitch(v, h.m_resizable); }},
        {L"sendwheel2hover", [](H& h, V v, bool) { return SetSwitch(v, h.m_sendWheel2Hover); }},
        {L"width", [](H& h, V v, bool loading) { return h.SetSizeAttr(L"width", v, loading); }},
        {L"height", [](H& h, V v, bool loading) { return h.SetSizeAttr(L"height", v, loading); }},
        {L"size", [](H& h, V v, bool loading) { return h.SetSizeAttr(L"size", v, loading); }},
    };
    return table;
}

HRESULT SHostWnd::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the table knows the name and leaves the entry's result in hr. An
    // unknown name goes on to SWindow's attributes.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
