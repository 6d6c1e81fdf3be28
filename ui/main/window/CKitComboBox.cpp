/*
 * Forwards each IComboBox call to the borrowed kit combo box; while none is set it answers as an
 * empty list: count 0, item data 0, selection -1 and empty text.
 */
#include "ui/main/window/CKitComboBox.h"

#include "ui/kit/SComboBoxEx.h"

int CKitComboBox::GetCount() const { return m_box ? m_box->GetCount() : 0; }

intptr_t CKitComboBox::GetItemData(int index) const {
    // An index outside the box's items gives 0 instead of reaching the box.
    if (!m_box || index < 0 || index >= m_box->GetCount())
        return 0;
    return static_cast<intptr_t>(m_box->GetItemData(index));
}

int CKitComboBox::GetSelection() const { return m_box ? m_box->GetCurSel() : -1; }

void CKitComboBox::SetSelection(int index) {
    if (m_box)
        m_box->SetCurSel(index);
}

std::wstring CKitComboBox::GetText() const { return m_box ? m_box->GetText() : L""; }

void CKitComboBox::SetText(const std::wstring& text) {
    if (m_box)
        m_box->SetWindowText(text);
}
