// SWindow's attributes: its table and the parsers only they use.
#include "platform/kit/SWindow.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/SApplication.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/TextFormat.h"

namespace SOUI {
namespace {

// One, two or four sizes that are not negative, as left, top, right, bottom.
std::optional<std::vector<SLayoutSize>> ParseSizeList(const std::wstring& value) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    // Only one, two or four pieces are accepted, so "1,2,3" fails as a whole instead of filling in
    // a missing side.
    if (parts.size() != 1 && parts.size() != 2 && parts.size() != 4)
        return std::nullopt;
    std::vector<SLayoutSize> out;
    for (const std::wstring& p : parts) {
        std::optional<SLayoutSize> s = SLayoutSize::Parse(p);
        // A piece that fails to parse or is negative rejects the whole list, so the caller never
        // gets a partial result and keeps its old values.
        if (!s || s->value < 0)
            return std::nullopt;
        out.push_back(*s);
    }
    // A single value applies to all four sides: "4" gives 4,4,4,4.
    if (out.size() == 1)
        out = {out[0], out[0], out[0], out[0]};
    // Two values are horizontal then vertical: "2,6" gives left 2, top 6, right 2, bottom 6.
    if (out.size() == 2)
        out = {out[0], out[1], out[0], out[1]};
    return out;
}

// "esc", "enter", "space", "tab", "delete", "f1".."f12", a letter or digit,
// each optionally after "ctrl+", "shift+", "alt+".
bool ParseAccelText(const std::wstring& value, UINT* key, UINT* modifiers) {
    // Every piece before the last must be a modifier, and the last piece is the key:
    // "ctrl+shift+s" gives modifiers 1|2 = 3 and key 'S'.
    std::vector<std::wstring> parts = SplitTrimmed(value, L'+');
    UINT mods = 0;
    // The bound i + 1 < size stops before the key piece. The bits are ctrl 1, shift 2 and alt 4,
    // and any other word in a modifier position fails the whole text.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (EqualNoCase(parts[i], L"ctrl"))
            mods |= 1;
        else if (EqualNoCase(parts[i], L"shift"))
            mods |= 2;
        else if (EqualNoCase(parts[i], L"alt"))
            mods |= 4;
        else
            return false;
    }
    // The key is compared in lower case, so "Enter" and "ENTER" both match "enter".
    const std::wstring k = LowerAscii(parts.back());
    static const std::pair<const wchar_t*, UINT> kNamed[] = {
        {L"esc", VK_ESCAPE},  {L"escape", VK_ESCAPE}, {L"enter", VK_RETURN},  {L"return", VK_RETURN},
        {L"space", VK_SPACE}, {L"tab", VK_TAB},       {L"delete", VK_DELETE}, {L"del", VK_DELETE},
        {L"back", VK_BACK},   {L"left", VK_LEFT},     {L"right", VK_RIGHT},   {L"up", VK_UP},
        {L"down", VK_DOWN}};
    UINT code = 0;
    // Named keys are tried first; a match leaves code nonzero, so the letter and F-key tests below
    // are skipped.
    for (const auto& [name, vk] : kNamed)
        if (k == name)
            code = vk;
    // A single letter or digit becomes its uppercase character code: "s" gives 'S'. "f" alone is
    // caught here as the letter F, because the F-key test below needs at least two characters.
    if (code == 0 && k.size() == 1 && ((k[0] >= L'a' && k[0] <= L'z') || (k[0] >= L'0' && k[0] <= L'9')))
        code = static_cast<UINT>(k[0] >= L'a' ? k[0] - L'a' + L'A' : k[0]);
    // "f" followed by a number from 1 to 12 counts up from VK_F1, so "f5" gives VK_F1 + 4. "f13"
    // or "fx" leaves code 0 and fails.
    if (code == 0 && k.size() >= 2 && k[0] == L'f') {
        std::optional<int> n = ParseInt(k.substr(1));
        if (n && *n >= 1 && *n <= 12)
            code = VK_F1 + static_cast<UINT>(*n - 1);
    }
    // The outputs are written only on success, so after a failure *key and *modifiers keep what
    // the caller put there.
    if (code == 0)
        return false;
    *key = code;
    *modifiers = mods;
    return true;
}

// When the text is not a gravity, target is left as it was and E_FAIL goes back to the table.
HRESULT SetGravity(const std::wstring& value, Gravity& target) {
    std::optional<Gravity> g = ParseGravity(value);
    if (!g)
        return E_FAIL;
    target = *g;
    return S_OK;
}

// Turns the layout parsers' bool into the table's HRESULT, so a failed parse reports E_FAIL.
HRESULT LayoutResult(bool ok) { return ok ? S_OK : E_FAIL; }

}  // namespace

bool SWindow::ParseFont(const std::wstring& value) {
    SApplication* app = SApplication::getSingletonPtr();
    // The parse starts from the window's own font if one was set, otherwise from the application's
    // default font, or from a plain CFontDesc when no application exists. For example, "bold:1"
    // adds bold to whatever face and size the window already had.
    CFontDesc desc = m_fontSet ? m_font : (app ? app->GetDefaultFont() : CFontDesc());
    for (const std::wstring& part : SplitTrimmed(value, L',')) {
        size_t colon = part.find(L':');
        // Each comma piece must be "key:value". A piece without a colon, or with a key other than
        // face, size, bold, italic, underline or strike, fails the whole attribute.
        if (colon == std::wstring::npos)
            return false;
        std::wstring key = LowerAscii(TrimBlanks(part.substr(0, colon)));
        std::wstring v(TrimBlanks(part.substr(colon + 1)));
        if (key == L"face") {
            desc.face = v;
        } else if (key == L"size") {
            std::optional<int> n = ParseInt(v);
            // A size outside 1..500 rejects the attribute; the value is the size at 100 %, as
            // m_font stores it.
            if (!n || *n < 1 || *n > 500)
                return false;
            desc.size = *n;
        } else if (key == L"bold" || key == L"italic" || key == L"underline" || key == L"strike") {
            // The conditional picks which flag field receives the parsed bool.
            bool on = ParseBool(v);
            (key == L"bold"        ? desc.bold
             : key == L"italic"    ? desc.italic
             : key == L"underline" ? desc.underline
                                   : desc.strike) = on;
        } else {
            return false;
        }
    }
    // desc is a local copy, so m_font changes only when every piece parsed. The cache is dropped
    // so that GetFont builds the font again.
    m_font = desc;
    m_fontSet = true;
    m_fontCache.reset();
    return true;
}

bool SWindow::ParseAccel(const std::wstring& value) {
    UINT key = 0, mods = 0;
    if (!ParseAccelText(value, &key, &mods))
        return false;
    // The old accelerator is unregistered before the new one is registered, so the container holds
    // at most one entry for this window. With no container, the key is only stored.
    if (m_container)
        m_container->UnregisterAccel(m_swnd);
    m_accelKey = key;
    m_accelModifiers = mods;
    if (m_container)
        m_container->RegisterAccel(key, mods, m_swnd);
    return true;
}

const SAttrTable<SWindow>& SWindow::GetAttributeTable() {
    using W = SWindow;
    using V = const std::wstring&;
    // The handlers' results follow one convention: S_OK makes AfterAttribute relayout and repaint
    // outside of loading, S_FALSE takes the value with neither, and E_FAIL rejects it.
    constexpr auto tip = [](W& w, V v, bool) {
        w.m_toolTip = v;
        return S_FALSE;
    };
    constexpr auto visible = [](W& w, V v, bool loading) {
        // While loading, SetVisible is told not to update, so building a tree from XML triggers no
        // repaints.
        w.SetVisible(ParseBool(v), !loading);
        return S_OK;
    };
    constexpr auto extend = [](W& w, V v, bool) { return LayoutResult(w.m_layout.ParseExtend(v)); };
    constexpr auto padding = [](W& w, V v, bool) {
        std::optional<std::vector<SLayoutSize>> sizes = ParseSizeList(v);
        if (!sizes)
            return E_FAIL;
        for (int i = 0; i < 4; ++i)
            w.m_padding[i] = (*sizes)[i];
        return S_OK;
    };
    constexpr auto multiLines = [](W& w, V v, bool) {
        w.m_multiLines = ParseBool(v);
        return S_OK;
    };
    // A function-local static, built once on first use. Several names share one handler: tip and
    // tooltip, visible and show, extend and margin, padding and inset, multilines and multiline.
    static const SAttrTable<SWindow> table{
        {L"class",
         [](W& w, V v, bool loading) {
             w.ApplyStyleClass(v, loading);
             return S_OK;
         }},
        {L"text",
         [](W& w, V v, bool) {
             w.SetWindowText(v);
             return S_OK;
         }},
        {L"tip", tip},
        {L"tooltip", tip},
        {L"data",
         [](W& w, V v, bool) {
             std::optional<int> n = ParseInt(v);
             if (!n)
                 return E_FAIL;
             // The value goes through uint32_t before widening, so "-1" stores 0xFFFFFFFF and is
             // not sign-extended.
             w.m_userData = static_cast<ULONG_PTR>(static_cast<uint32_t>(*n));
             return S_FALSE;
         }},
        {L"visible", visible},
        {L"show", visible},
        {L"enable",
         [](W& w, V v, bool loading) {
             w.EnableWindow(ParseBool(v), !loading);
             return S_OK;
         }},
        {L"disable",
         [](W& w, V v, bool loading) {
             // disable is enable inverted: disable="1" calls EnableWindow(false).
             w.EnableWindow(!ParseBool(v), !loading);
             return S_OK;
         }},
        {L"check",
         [](W& w, V v, bool) {
             w.SetCheck(ParseBool(v));
             return S_OK;
         }},
        {L"pos", [](W& w, V v, bool) { return LayoutResult(w.m_layout.ParsePos(v)); }},
        {L"size", [](W& w, V v, bool) { return LayoutResult(w.m_layout.ParseSize(v)); }},
        {L"width", [](W& w, V v, bool) { return LayoutResult(w.m_layout.ParseWidth(v)); }},
        {L"height", [](W& w, V v, bool) { return LayoutResult(w.m_layout.ParseHeight(v)); }},
        {L"offset", [](W& w, V v, bool) { return LayoutResult(w.m_layout.ParseOffset(v)); }},
        {L"extend", extend},
        {L"margin", extend},
        {L"weight",
         [](W& w, V v, bool) {
             std::optional<double> n = ParseFloat(v);
             // A weight is accepted only from 0 to 10000; anything else leaves the old weight.
             if (!n || *n < 0 || *n > 10000)
                 return E_FAIL;
             w.m_layout.weight = static_cast<float>(*n);
             return S_OK;
         }},
        {L"layout_gravity", [](W& w, V v, bool) { return SetGravity(v, w.m_layout.gravity); }},
        {L"gravity", [](W& w, V v, bool) { return SetGravity(v, w.m_childGravity); }},
        {L"interval",
         [](W& w, V v, bool) {
             std::optional<SLayoutSize> s = SLayoutSize::Parse(v);
             if (!s || s->value < 0)
                 return E_FAIL;
             w.m_interval = *s;
             return S_OK;
         }},
        {L"layout",
         [](W& w, V v, bool) {
             // "soui" and "anchor" both select anchor layout. Any other word fails and leaves the
             // kind unchanged.
             if (EqualNoCase(v, L"hbox") || EqualNoCase(v, L"horizontal"))
                 w.m_layoutKind = LayoutKind::Horizontal;
             else if (EqualNoCase(v, L"vbox") || EqualNoCase(v, L"vertical"))
                 w.m_layoutKind = LayoutKind::Vertical;
             else if (EqualNoCase(v, L"soui") || EqualNoCase(v, L"anchor"))
                 w.m_layoutKind = LayoutKind::Anchor;
             else
                 return E_FAIL;
             return S_OK;
         }},
        {L"padding", padding},
        {L"inset", padding},
        {L"skin",
         [](W& w, V v, bool) {
             // An empty name clears the skin without consulting the pool. A non-empty name must
             // already exist in the application's skin pool, and otherwise the previous skin
             // stays.
             if (!v.empty()) {
                 SApplication* app = SApplication::getSingletonPtr();
                 if (!app || !app->GetSkinPool().HasSkin(v))
                     return E_FAIL;
             }
             w.m_skinName = v;
             // Dropping the cached skin makes GetSkin resolve the new name at the current scale.
             w.m_skin.reset();
             return S_OK;
         }},
        {L"ncskin", [](W&, V, bool) { return S_FALSE; }},
        {L"round",
         [](W& w, V v, bool) {
             std::vector<std::wstring> parts = SplitTrimmed(v, L',');
             if (parts.size() != 1 && parts.size() != 2)
                 return E_FAIL;
             SLayoutSize r[2];
             for (size_t i = 0; i < parts.size(); ++i) {
                 std::optional<SLayoutSize> s = SLayoutSize::Parse(parts[i]);
                 // -1 (no rounding) is allowed as the dialogs pass it.
                 if (!s || (s->value < 0 && !s->IsWrapContent()))
                     return E_FAIL;
                 // A wrap-content value stands for no rounding and is stored as a default
                 // SLayoutSize.
                 r[i] = s->IsWrapContent() ? SLayoutSize() : *s;
             }
             w.m_round[0] = r[0];
             // One value serves both radii: "4" gives 4 and 4.
             w.m_round[1] = parts.size() == 2 ? r[1] : r[0];
             return S_OK;
         }},
        {L"colorbkgnd", [](W& w, V v, bool) { return ParseColorAttr(v, w.m_colorBkgnd); }},
        {L"colorborder", [](W& w, V v, bool) { return ParseColorAttr(v, w.m_colorBorder); }},
        {L"colortext", [](W& w, V v, bool) { return ParseColorAttr(v, w.m_textColors[0]); }},
        {L"colortexthover", [](W& w, V v, bool) { return ParseColorAttr(v, w.m_textColors[1]); }},
        {L"colortextpush", [](W& w, V v, bool) { return ParseColorAttr(v, w.m_textColors[2]); }},
        {L"colortextdisable", [](W& w, V v, bool) { return ParseColorAttr(v, w.m_textColors[3]); }},
        {L"font", [](W& w, V v, bool) { return w.ParseFont(v) ? S_OK : E_FAIL; }},
        {L"fontsize", [](W& w, V v, bool) { return w.ParseFont(L"size:" + v) ? S_OK : E_FAIL; }},
        {L"align",
         [](W& w, V v, bool) {
             if (EqualNoCase(v, L"left"))
                 w.m_align = DT_LEFT;
             else if (EqualNoCase(v, L"center"))
                 w.m_align = DT_CENTER;
             else if (EqualNoCase(v, L"right"))
                 w.m_align = DT_RIGHT;
             else
                 return E_FAIL;
             return S_OK;
         }},
        {L"valign",
         [](W& w, V v, bool) {
             if (EqualNoCase(v, L"top"))
                 w.m_valign = DT_TOP;
             else if (EqualNoCase(v, L"middle") || EqualNoCase(v, L"center"))
                 w.m_valign = DT_VCENTER;
             else if (EqualNoCase(v, L"bottom"))
                 w.m_valign = DT_BOTTOM;
             else
                 return E_FAIL;
             return S_OK;
         }},
        {L"dotted",
         [](W& w, V v, bool) {
             w.m_dotted = ParseBool(v);
             return S_OK;
         }},
        {L"multilines", multiLines},
        {L"multiline", multiLines},
        {L"alpha",
         [](W& w, V v, bool) {
             // alpha must be between 0 and 255. 255 is the field's default; a failed parse keeps
             // the old value.
             std::optional<int> n = ParseInt(v);
             if (!n || *n < 0 || *n > 255)
                 return E_FAIL;
             w.m_alpha = static_cast<uint8_t>(*n);
             return S_OK;
         }},
        {L"cursor",
         [](W& w, V v, bool) {
             w.m_cursor = v;
             return S_FALSE;
         }},
        {L"focusable",
         [](W& w, V v, bool) {
             w.m_focusable = ParseBool(v);
             return S_FALSE;
         }},
        {L"msgtransparent",
         [](W& w, V v, bool) {
             w.m_msgTransparent = ParseBool(v);
             return S_FALSE;
         }},
        {L"accel", [](W& w, V v, bool) { return w.ParseAccel(v) ? S_FALSE : E_FAIL; }},
    };
    return table;
}

HRESULT SWindow::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply answers whether the table knows the name and writes the handler's result into hr. Only
    // names the table lacks go on to SObject::OnAttribute, so a known name that fails stays failed
    // with E_FAIL.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SObject::OnAttribute(name, value, loading);
}

HRESULT SWindow::AfterAttribute(const std::wstring& name, const std::wstring& value, bool loading, HRESULT hr) {
    // Only S_OK outside of loading asks for relayout and repaint. S_FALSE and E_FAIL never do, and
    // values set while loading wait for the next layout pass (m_layoutDirty starts true).
    if (hr == S_OK && !loading) {
        RequestRelayout();
        Invalidate();
    }
    return hr;
}

}  // namespace SOUI
