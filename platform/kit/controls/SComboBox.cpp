/*
 * Keeps a combo box's entries (text, icon and data) in a vector and shows them in an SListBox
 * built inside the drop-down each time it opens. Entries and list styling come from the layout's
 * child nodes in OnInitFinished. The list exists only while the drop-down is open: m_list holds it
 * from OnCreateDropDown until OnDropDownClosed. A choice ends the drop-down with the row index
 * plus one, the code SComboBase::DropDown expects.
 */
#include "platform/kit/controls/SComboBox.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/controls/ItemSelection.h"
#include "platform/kit/controls/SListBox.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

std::wstring SComboBox::GetLBText(int index) const {
    // An index out of range, including -1, gives an empty string.
    return index >= 0 && index < GetCount() ? m_items[index].text : std::wstring();
}

int SComboBox::AddString(const std::wstring& text, int icon, LPARAM data) {
    return InsertItem(GetCount(), text, icon, data);
}

int SComboBox::InsertItem(int index, const std::wstring& text, int icon, LPARAM data) {
    // index may equal the count, which appends; AddString relies on this.
    if (index < 0 || index > GetCount())
        return -1;
    m_items.insert(m_items.begin() + index, Entry{text, icon, data});
    m_curSel = SelectionAfterInsert(m_curSel, index);
    Invalidate();
    return index;
}

bool SComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount())
        return false;
    m_items.erase(m_items.begin() + index);
    m_curSel = SelectionAfterErase(m_curSel, index);
    Invalidate();
    return true;
}

void SComboBox::ResetContent() {
    m_items.clear();
    m_curSel = -1;
    Invalidate();
}

LPARAM SComboBox::GetItemData(int index) const { return index >= 0 && index < GetCount() ? m_items[index].data : 0; }

int SComboBox::FindString(const std::wstring& text, int start) const {
    // The search begins after start, so the default -1 begins at entry 0. Matching ignores case.
    for (int i = std::max(0, start + 1); i < GetCount(); ++i)
        if (EqualNoCase(m_items[i].text, text))
            return i;
    return -1;
}

void SComboBox::OnInitFinished(pugi::xml_node node) {
    // The list-style attributes are only stored here; they are applied to each new list when it
    // opens.
    for (pugi::xml_attribute a : node.child("liststyle").attributes())
        m_listStyle.emplace_back(platform::Utf8ToWide(a.name()), platform::Utf8ToWide(a.value()));
    for (pugi::xml_node item : node.child("items").children("item"))
        m_items.push_back(Entry{platform::Utf8ToWide(item.attribute("text").value()), item.attribute("icon").as_int(-1),
                                static_cast<LPARAM>(item.attribute("data").as_llong(0))});
    // A curSel attribute beyond the loaded entries falls back to no selection.
    if (m_curSel >= GetCount())
        m_curSel = -1;
    SyncEditPart();
}

int SComboBox::GetDropDownContentWidth() const {
    int widest = 0;
    for (const Entry& e : m_items)
        widest = std::max(widest, MeasureText(e.text, -1).cx);
    // 32 scaled pixels are added to the widest entry's text.
    return widest + ScaleValue(32, GetScale());
}

int SComboBox::GetDropDownContentHeight() const {
    // The list's own "itemHeight" when the style sets one, else the list box's default.
    int itemHeight = ScaleValue(30, GetScale());
    for (const auto& [name, value] : m_listStyle)
        if (EqualNoCase(name, L"itemHeight"))
            if (std::optional<SLayoutSize> s = SLayoutSize::Parse(value))
                itemHeight = s->ToPixels(GetScale());
    // Example: 5 entries 30 pixels high give 5 * 30 + 2 = 152. An empty box still reserves one
    // row.
    return std::max(1, GetCount()) * itemHeight + 2;
}

void SComboBox::OnCreateDropDown(SDropDownWnd* dropDown) {
    SAutoRefPtr<SListBox> list = SAutoRefPtr<SListBox>::Adopt(new SListBox());
    // The defaults are set first so the stored list style, applied after them, can override them.
    list->SetAttribute(L"pos", L"0,0,-0,-0", true);
    list->SetAttribute(L"colorBkgnd", L"#FFFFFF", true);
    list->SetAttribute(L"colorBorder", L"#CFD4DC", true);
    list->SetAttribute(L"padding", L"1", true);
    for (const auto& [name, value] : m_listStyle)
        list->SetAttribute(name, value, true);
    dropDown->InsertChild(list.get());
    for (const Entry& e : m_items)
        list->AddString(e.text, e.icon, e.data);
    list->SetCurSel(m_curSel);
    list->SetFocus();
    m_list = list.get();
}

bool SComboBox::OnDropDownKey(SDropDownWnd* dropDown, UINT vk) {
    if (!m_list)
        return false;
    if (vk == VK_RETURN) {
        // Enter with no row selected gives -1 + 1 = 0, which closes as if nothing had been chosen.
        dropDown->EndDropDown(m_list->GetCurSel() + 1);
        return true;
    }
    // The drop-down never takes the focus, so other keys are forwarded to the list by hand to move
    // its selection.
    m_list->SSendMessage(WM_KEYDOWN, vk);
    return true;
}

void SComboBox::OnDropDownClick(SDropDownWnd* dropDown, CPoint pt) {
    if (!m_list)
        return;
    const int hit = m_list->HitTest(pt);
    // A release outside any row (hit -1) leaves the drop-down open.
    if (hit >= 0)
        dropDown->EndDropDown(hit + 1);
}

}  // namespace SOUI
