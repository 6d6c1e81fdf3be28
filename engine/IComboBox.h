#pragma once

#include <cstdint>
#include <string>

// A drop-down list box of the main window as the engine sees it: entries with item data, a
// selection and the box's own text. UI thread only.
class IComboBox {
public:
    virtual ~IComboBox() = default;

    virtual int GetCount() const = 0;
    // The item data of entry index; 0 when out of range.
    virtual intptr_t GetItemData(int index) const = 0;
    // The selected entry, -1 when none.
    virtual int GetSelection() const = 0;
    virtual void SetSelection(int index) = 0;
    virtual std::wstring GetText() const = 0;
    virtual void SetText(const std::wstring& text) = 0;
};
