#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/controls/STileView.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SDlgAnchors.h"

namespace SOUI {

// The voice picker's tiles as a test reads them: the names shown, in order.
inline std::vector<std::wstring> PickerTileNames(SDlgAnchors& d) {
    std::vector<std::wstring> names;
    for (int i = 0; i < d.GetThumAdapter()->getCount(); ++i)
        names.push_back(d.GetThumAdapter()->GetVoice(i).displayName);
    return names;
}

// A named child of a tile's panel in the tile view, laid out; a failure and null when there is none.
inline SWindow* PickerTileChild(SDlgAnchors& d, int tile, const wchar_t* name) {
    d.UpdateLayout();
    auto* view = d.FindChildByName2<STileView>(L"tv_thumb");
    SWindow* panel = view ? view->GetItemPanel(tile) : nullptr;
    SWindow* child = panel ? panel->FindChildByName(name) : nullptr;
    EXPECT_NE(child, nullptr) << "tile " << tile;
    return child;
}

// That child's text; "(none)" when there is no such child.
inline std::wstring PickerTileText(SDlgAnchors& d, int tile, const wchar_t* name) {
    SWindow* child = PickerTileChild(d, tile, name);
    return child ? child->GetWindowText() : L"(none)";
}

}  // namespace SOUI
