// SEdit's attributes: its table, searched before SWindow's.
#include "platform/kit/controls/SEdit.h"

#include <optional>
#include <string>

#include "platform/kit/controls/ControlAttr.h"

namespace SOUI {
namespace {

// The style keeps them too (SWindow's entries of the same names); the box
// needs to know which were given.
constexpr const wchar_t* kStateColorNames[] = {L"colortext", L"colortexthover", L"colortextpush", L"colortextdisable"};

}  // namespace

// Parses first, so a bad colour fails and changes nothing. A good colour is kept in the box's own
// slot, which records that this state was given, and is then passed to SWindow under the same name
// so the style keeps it too. state must be 0 to 3, the range of both arrays.
HRESULT SEdit::SetStateColorAttr(int state, const std::wstring& value, bool loading) {
    CColor color = CColor::None();
    if (ParseColorAttr(value, color) == E_FAIL)
        return E_FAIL;
    m_stateTextColors[state] = color;
    return SWindow::OnAttribute(kStateColorNames[state], value, loading);
}

// The table is a function-local static, built once on the first call. Each entry pairs a stored
// lowercase name with a handler that takes the box, the value and the loading flag, and returns
// the attribute's result.
const SAttrTable<SEdit>& SEdit::GetAttributeTable() {
    using E = SEdit;
    using V = const std::wstring&;
    // One handler serves both spellings. It sets or clears only the ES_MULTILINE bit, so other
    // style bits such as ES_READONLY stay as they are.
    constexpr auto multiLines = [](E& e, V v, bool) {
        e.m_style = ParseBool(v) ? (e.m_style | ES_MULTILINE) : (e.m_style & ~ES_MULTILINE);
        return S_OK;
    };
    static const SAttrTable<SEdit> table{
        {L"multilines", multiLines},
        {L"multiline", multiLines},
        {L"wordwrap",
         [](E& e, V v, bool) {
             e.m_wordWrap = ParseBool(v);
             return S_OK;
         }},
        {L"readonly",
         [](E& e, V v, bool) {
             e.SetReadOnly(ParseBool(v));
             return S_OK;
         }},
        {L"maxlength",
         [](E& e, V v, bool) {
             std::optional<int> n = ParseInt(v);
             // A negative or non-numeric value fails and leaves the limit as it was; 0 is accepted
             // and means no limit.
             if (!n || *n < 0)
                 return E_FAIL;
             e.SetLimitText(*n);
             return S_FALSE;
         }},
        {L"cuetext",
         [](E& e, V v, bool) {
             e.m_cueText = v;
             return S_OK;
         }},
        {L"cuecolor", [](E& e, V v, bool) { return ParseColorAttr(v, e.m_cueColor); }},
        {L"colortext", [](E& e, V v, bool loading) { return e.SetStateColorAttr(0, v, loading); }},
        {L"colortexthover", [](E& e, V v, bool loading) { return e.SetStateColorAttr(1, v, loading); }},
        {L"colortextpush", [](E& e, V v, bool loading) { return e.SetStateColorAttr(2, v, loading); }},
        {L"colortextdisable", [](E& e, V v, bool loading) { return e.SetStateColorAttr(3, v, loading); }},
        {L"autofitsize",
         [](E& e, V v, bool) {
             e.m_autoFit = ParseBool(v);
             // These change the box's wanted size, so the container is asked to lay out again;
             // "vscrollbar" and "sbwidth" only change painting, so they just invalidate.
             e.RequestRelayout();
             return S_OK;
         }},
        {L"maxwidth",
         [](E& e, V v, bool) {
             const HRESULT hr = ParseSizeAttr(v, e.m_maxWidth);
             e.RequestRelayout();
             return hr;
         }},
        {L"vscrollbar",
         [](E& e, V v, bool) {
             e.m_vBarWanted = ParseBool(v);
             e.Invalidate();
             return S_OK;
         }},
        {L"sbwidth",
         [](E& e, V v, bool) {
             const HRESULT hr = ParseSizeAttr(v, e.m_sbWidth);
             e.Invalidate();
             return hr;
         }},
        {L"text",
         [](E& e, V v, bool) {
             e.SetWindowText(v);
             return S_OK;
         }},
    };
    return table;
}

// Apply tells whether the name is in the table and puts the handler's result in hr. A known name
// answers with that result, even E_FAIL, and is not passed on; only unknown names reach
// SWindow::OnAttribute.
HRESULT SEdit::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
