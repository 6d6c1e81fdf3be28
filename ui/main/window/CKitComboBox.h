#pragma once

#include "engine/IComboBox.h"

namespace SOUI {
class SComboBoxEx;
}  // namespace SOUI

// An output-folder list of the window as the engine uses it, over the kit's combo box (borrowed;
// null answers as an empty list). UI thread only.
class CKitComboBox : public IComboBox {
public:
    explicit CKitComboBox(SOUI::SComboBoxEx* box = nullptr) : m_box(box) {}
    void Reset(SOUI::SComboBoxEx* box) { m_box = box; }
    SOUI::SComboBoxEx* Get() const { return m_box; }

    int GetCount() const override;
    intptr_t GetItemData(int index) const override;
    int GetSelection() const override;
    void SetSelection(int index) override;
    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;

private:
    SOUI::SComboBoxEx* m_box;
};
