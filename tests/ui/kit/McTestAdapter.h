#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/SWindow.h"
#include "ui/kit/SMcAdapterBaseEx.h"

namespace SOUI {

// Rows "row 0".."row n-1" written into the cells "col0" (name) and "col1"
// (the row number); records the selection calls the list makes (in order),
// the rows it filled and the moves it asked for, which it refuses unless
// told to accept them.
class McTestAdapter : public SMcAdapterBaseEx {
public:
    explicit McTestAdapter(int count) : m_count(count) {}

    int getCount() override { return m_count; }
    void SetCount(int count) {
        m_count = count;
        notifyDataSetChanged();
    }
    void getView(int row, SWindow* panel, pugi::xml_node) override {
        filled.push_back(row);
        if (SWindow* name = panel->FindChildByName(L"col0", 1))
            name->SetWindowText(L"row " + std::to_wstring(row));
        if (SWindow* number = panel->FindChildByName(L"col1", 1))
            number->SetWindowText(std::to_wstring(row * 100) + L" KB");
    }
    void SelectSingle(int row) override {
        calls.push_back(L"SelectSingle(" + std::to_wstring(row) + L")");
        SMcAdapterBaseEx::SelectSingle(row);
    }
    void BeginSelect(int row) override {
        calls.push_back(L"BeginSelect(" + std::to_wstring(row) + L")");
        SMcAdapterBaseEx::BeginSelect(row);
    }
    void OnSelectChanged() override { calls.push_back(L"OnSelectChanged"); }
    bool OnMoveSelect(int target, const std::vector<int>&) override {
        moveTargets.push_back(target);
        return acceptMoves;
    }

    std::vector<int> filled;
    std::vector<std::wstring> calls;
    std::vector<int> moveTargets;
    bool acceptMoves = false;

private:
    int m_count;
};

}  // namespace SOUI
