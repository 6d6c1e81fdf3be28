#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/kit/controls/SComboBase.h"

namespace SOUI {

class SListBox;

// "combobox": a combo box whose drop-down is a list box of its entries.
// Entries come from "<items><item text=... data=... icon=.../></items>";
// a "<liststyle>" child's attributes style the drop-down's list box
// ("itemHeight", colours, skins...). A click on a row, or Enter on the row
// chosen with Up/Down, closes the drop-down with that entry.
// UI thread only.
class SComboBox : public SComboBase {
    SOUI_CLASS_NAME(SComboBox, SComboBase, L"combobox")

public:
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    std::wstring GetLBText(int index) const override;
    int AddString(const std::wstring& text, int icon = -1, LPARAM data = 0);
    int InsertItem(int index, const std::wstring& text, int icon = -1, LPARAM data = 0);
    bool DeleteString(int index);
    void ResetContent();
    LPARAM GetItemData(int index) const;
    int FindString(const std::wstring& text, int start = -1) const;
    // The drop-down's list while it is open, or null.
    SListBox* GetListBox() const { return m_list; }

    // IDropDownOwner
    void OnCreateDropDown(SDropDownWnd* dropDown) override;
    bool OnDropDownKey(SDropDownWnd* dropDown, UINT vk) override;
    void OnDropDownClick(SDropDownWnd* dropDown, CPoint pt) override;

protected:
    void OnInitFinished(pugi::xml_node node) override;
    int GetDropDownContentWidth() const override;
    int GetDropDownContentHeight() const override;
    void OnDropDownClosed() override { m_list = nullptr; }

private:
    struct Entry {
        std::wstring text;
        int icon = -1;
        LPARAM data = 0;
    };
    std::vector<Entry> m_items;
    std::vector<std::pair<std::wstring, std::wstring>> m_listStyle;
    SListBox* m_list = nullptr;  // owned by the open drop-down's tree
};

}  // namespace SOUI
