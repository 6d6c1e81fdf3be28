/*
 * A combo box fake whose entries, selection and text are public fields; every SetText is counted,
 * even when the value is unchanged.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/IComboBox.h"

// A list box with entries (text, item data) a test fills; records text changes.
class CFakeComboBox : public IComboBox {
public:
    int GetCount() const override { return static_cast<int>(entries.size()); }
    // Indexes outside 0..count-1, including the -1 of no selection, yield item data 0 instead of
    // reading the vector.
    intptr_t GetItemData(int index) const override {
        return index >= 0 && index < GetCount() ? entries[static_cast<size_t>(index)].second : 0;
    }
    int GetSelection() const override { return selection; }
    void SetSelection(int index) override { selection = index; }
    std::wstring GetText() const override { return text; }
    void SetText(const std::wstring& value) override {
        text = value;
        ++textSets;
    }

    std::vector<std::pair<std::wstring, intptr_t>> entries;
    int selection = -1;
    std::wstring text;
    int textSets = 0;
};
