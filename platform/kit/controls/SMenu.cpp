/*
 * Builds pop-up menus from XML resources or from code and runs them. LoadMenu reads the root
 * element's attributes into a style and its item and separator children, including nested
 * sub-menus, into a tree of items. The editing calls take Win32-style flags that pick an item by
 * top-level position or by command id anywhere in the tree. TrackPopupMenu runs a host for the
 * menu, records it in the thread-local slot while it runs, and hands back the chosen command or
 * posts it to the owner. GetTrackingWindow walks from that host through its open sub-menus.
 */
#include "platform/kit/controls/SMenu.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SMenuHost.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

// The menu being tracked on this thread (the innermost TrackPopupMenu).
thread_local const SMenuHost* t_tracking = nullptr;

std::wstring Attr(const pugi::xml_node& node, const char* name) {
    return platform::Utf8ToWide(node.attribute(name).value());
}

// "face:NAME,size:N,bold:1" (any subset).
bool ParseMenuFont(const std::wstring& value, CFontDesc* font) {
    // Example: "size:12,bold:1" sets the size to 12 and bold, leaving the face as it was; any part
    // without a colon or with another key rejects the whole value.
    for (const std::wstring& part : SplitTrimmed(value, L',')) {
        const size_t colon = part.find(L':');
        if (colon == std::wstring::npos)
            return false;
        const std::wstring key = LowerAscii(TrimBlanks(part.substr(0, colon)));
        const std::wstring v(TrimBlanks(part.substr(colon + 1)));
        if (key == L"face") {
            font->face = v;
        } else if (key == L"size") {
            std::optional<int> n = ParseInt(v);
            // Sizes outside 1 to 500 are rejected rather than clamped.
            if (!n || *n < 1 || *n > 500)
                return false;
            font->size = *n;
        } else if (key == L"bold") {
            font->bold = ParseBool(v);
        } else {
            return false;
        }
    }
    return true;
}

// Applies one attribute of the menu's root element; false when it is malformed or unknown.
bool ApplyStyleAttribute(SMenuStyle& style, const std::wstring& name, const std::wstring& value) {
    auto size = [&](SLayoutSize& target) {
        std::optional<SLayoutSize> s = SLayoutSize::Parse(value);
        // Negative sizes are rejected, so a margin or width parsed here is never below zero.
        if (!s || s->value < 0)
            return false;
        target = *s;
        return true;
    };
    auto color = [&](CColor& target) {
        std::optional<CColor> c = ParseKitColor(value);
        if (c)
            target = *c;
        return c.has_value();
    };
    auto skin = [&](std::wstring& target) {
        // Only skin names already known are taken; the style keeps its previous skin otherwise.
        if (!IsKnownSkinName(value))
            return false;
        target = value;
        return true;
    };
    if (name == L"itemheight")
        return size(style.itemHeight);
    if (name == L"iconmargin")
        return size(style.iconMargin);
    if (name == L"textmargin")
        return size(style.textMargin);
    if (name == L"minwidth")
        return size(style.minWidth);
    if (name == L"maxwidth")
        return size(style.maxWidth);
    if (name == L"itemskin")
        return skin(style.itemSkin);
    if (name == L"iconskin")
        return skin(style.iconSkin);
    if (name == L"skin")
        return skin(style.frameSkin);
    if (name == L"colorbkgnd")
        return color(style.colorBkgnd);
    if (name == L"colortext")
        return color(style.colorText);
    if (name == L"colortextsel")
        return color(style.colorTextSel);
    if (name == L"colortextgray")
        return color(style.colorTextGray);
    if (name == L"font") {
        // The font starts from the one already set, else from the application's default font, so
        // keys left out keep those values.
        CFontDesc font = style.fontSet ? style.font : CFontDesc();
        if (SApplication* app = SApplication::getSingletonPtr(); app && !style.fontSet)
            font = app->GetDefaultFont();
        if (!ParseMenuFont(value, &font))
            return false;
        style.font = font;
        style.fontSet = true;
        return true;
    }
    if (name == L"alpha") {
        std::optional<int> v = ParseInt(value);
        if (!v || *v < 0 || *v > 255)
            return false;
        style.alpha = static_cast<uint8_t>(*v);
        return true;
    }
    if (name == L"align") {
        // Any value other than "center" (case ignored) turns centring off.
        style.centred = EqualNoCase(value, L"center");
        return true;
    }
    // "name" and "class" are accepted but ignored; any other name is reported as rejected.
    return name == L"name" || name == L"class";
}

// The <item> and <sep/> children of a menu element (or of an item holding a sub-menu).
void LoadItems(const pugi::xml_node& parent, std::vector<SMenuItem>* items) {
    for (pugi::xml_node child : parent.children()) {
        // Text nodes are skipped here because an item's text may be its element text rather than
        // an attribute.
        if (child.type() != pugi::node_element)
            continue;
        const std::wstring tag = LowerAscii(platform::Utf8ToWide(child.name()));
        SMenuItem item;
        if (tag == L"sep" || tag == L"separator") {
            item.separator = true;
        } else if (tag == L"item") {
            // A missing or malformed id gives command 0, and a missing icon gives -1.
            item.id = static_cast<UINT_PTR>(ParseInt(Attr(child, "id")).value_or(0));
            item.text = ResolveAttrValue(Attr(child, "text").empty() ? platform::Utf8ToWide(child.text().get())
                                                                     : Attr(child, "text"));
            item.icon = ParseInt(Attr(child, "icon")).value_or(-1);
            // A boolean attribute counts only when present ("" reads as true).
            auto flag = [&](const char* name) { return child.attribute(name) && ParseBool(Attr(child, name)); };
            // An item is grayed when disable is true or when enable is present and false.
            item.grayed = flag("disable") || (child.attribute("enable") && !ParseBool(Attr(child, "enable")));
            item.checked = flag("check");
            item.centred = EqualNoCase(Attr(child, "align"), L"center");
            // Nested <item> elements become the item's sub-menu; an item without them gets an
            // empty list.
            LoadItems(child, &item.subItems);
        } else {
            KitLog(L"menu element skipped: " + tag);
            continue;
        }
        items->push_back(std::move(item));
    }
}

// The item with the command in the items or their sub-menus, and the list holding it.
SMenuItem* FindByCommand(std::vector<SMenuItem>& items, UINT id, std::vector<SMenuItem>** list) {
    for (SMenuItem& it : items) {
        // Items with a sub-menu and separators are never matched, so the answer is a command item;
        // the search goes depth first in document order.
        if (!it.separator && !it.HasSubMenu() && it.id == id) {
            *list = &items;
            return &it;
        }
        if (SMenuItem* inner = FindByCommand(it.subItems, id, list))
            return inner;
    }
    return nullptr;
}

}  // namespace

bool SMenu::LoadMenu(std::wstring_view resId) {
    SApplication* app = SApplication::getSingletonPtr();
    pugi::xml_document doc;
    std::wstring name(resId);
    if (name.find(L':') == std::wstring::npos)
        name = L"SMENUEX:" + name;
    if (!app || !app->LoadXmlDocument(doc, name))
        return false;
    pugi::xml_node root = doc.document_element();
    // The old items and style are cleared only after the document loads, so a failed load leaves
    // the menu as it was.
    m_items.clear();
    m_style = SMenuStyle();
    for (pugi::xml_attribute a : root.attributes()) {
        const std::wstring attrName = LowerAscii(platform::Utf8ToWide(a.name()));
        if (!ApplyStyleAttribute(m_style, attrName, ResolveAttrValue(platform::Utf8ToWide(a.value()))))
            KitLog(L"menu attribute rejected: " + attrName);
    }
    LoadItems(root, &m_items);
    return true;
}

bool SMenu::AppendMenu(UINT flags, UINT_PTR id, const std::wstring& text, int icon) {
    return InsertMenu(static_cast<UINT>(m_items.size()), flags | MF_BYPOSITION, id, text, icon);
}

bool SMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::wstring& text, int icon) {
    std::vector<SMenuItem>* list = &m_items;
    size_t index = m_items.size();
    if (flags & MF_BYPOSITION) {
        // By position only the top level is addressed, and an index past the end appends.
        index = std::min<size_t>(position, m_items.size());
    } else if (position != static_cast<UINT>(-1)) {
        SMenuItem* before = FindByCommand(m_items, position, &list);
        if (!before)
            return false;
        index = static_cast<size_t>(before - list->data());
    }
    SMenuItem item;
    item.id = id;
    item.text = text;
    item.icon = icon;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    item.checked = (flags & MF_CHECKED) != 0;
    if (flags & MF_POPUP) {
        // With MF_POPUP the id carries a menu pointer; its items are copied in, so later changes
        // to that menu do not reach this one.
        const auto* sub = reinterpret_cast<const SMenu*>(id);
        if (!sub)
            return false;
        item.id = 0;
        item.subItems = sub->m_items;
    }
    list->insert(list->begin() + static_cast<ptrdiff_t>(index), std::move(item));
    return true;
}

bool SMenu::DeleteMenu(UINT position, UINT flags) {
    std::vector<SMenuItem>* list = &m_items;
    // By position only top-level items are found, and list stays the top level to match.
    SMenuItem* item = (flags & MF_BYPOSITION) ? Find(position, flags) : FindByCommand(m_items, position, &list);
    if (!item)
        return false;
    list->erase(list->begin() + (item - list->data()));
    return true;
}

SMenuItem* SMenu::Find(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION)
        return item < m_items.size() ? &m_items[item] : nullptr;
    std::vector<SMenuItem>* list = nullptr;
    return FindByCommand(m_items, item, &list);
}

const SMenuItem* SMenu::GetItem(int index) const {
    return index >= 0 && index < GetMenuItemCount() ? &m_items[index] : nullptr;
}

int SMenu::EnableMenuItem(UINT item, UINT flags) {
    SMenuItem* it = Find(item, flags);
    if (!it)
        return -1;
    // The answer is the old state as MF_GRAYED or MF_ENABLED, or -1 when no item matches;
    // MF_DISABLED also grays.
    const int old = it->grayed ? static_cast<int>(MF_GRAYED) : static_cast<int>(MF_ENABLED);
    it->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    return old;
}

int SMenu::CheckMenuItem(UINT item, UINT flags) {
    SMenuItem* it = Find(item, flags);
    if (!it)
        return -1;
    // The answer is MF_CHECKED or 0 for the old state, or -1 when no item matches.
    const int old = it->checked ? static_cast<int>(MF_CHECKED) : 0;
    it->checked = (flags & MF_CHECKED) != 0;
    return old;
}

HWND SMenu::GetTrackingWindow(int level) {
    const SMenuHost* host = t_tracking;
    // Level 0 is the innermost tracked menu itself, level 1 its open sub-menu, and so on; a level
    // deeper than the open chain gives null.
    for (int i = 0; host && i < level; ++i)
        host = host->GetSubMenu();
    return host ? host->GetHwnd() : nullptr;
}

UINT SMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale) {
    SMenuHost host(*this, scale);
    const SMenuHost* outer = t_tracking;
    // The destructor puts back the outer menu on every return path, so nested tracking unwinds one
    // level at a time.
    struct Restore {
        const SMenuHost* value;
        ~Restore() { t_tracking = value; }
    } restore{outer};
    t_tracking = &host;
    const UINT command = host.Track(x, y, owner);
    if (flags & TPM_RETURNCMD)
        return command;
    // The command is posted, so the owner gets WM_COMMAND after this call returns; command 0, a
    // null owner or TPM_NONOTIFY posts nothing.
    if (command && owner && !(flags & TPM_NONOTIFY))
        ::PostMessageW(owner, WM_COMMAND, command, 0);
    return command ? 1 : 0;
}

}  // namespace SOUI
