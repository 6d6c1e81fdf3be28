#pragma once

#include <vector>

#include "engine/CDalAnchor.h"
#include "platform/kit/controls/ILvAdapter.h"

class IThumItemListener;

namespace SOUI {

struct EventArgs;

// The tiles of the voice picker's grid: one voice each, with its picture,
// name, description and the buttons "btn_try" ("试听", "暂停" while it plays)
// and "btn_use". A click on the tile selects it (the only selected one) and
// reports it; the buttons report to the listener, which is borrowed and may
// be null (the clicks are then swallowed). UI thread only.
class CAdapterThumGrid : public ILvAdapter {
public:
    struct Item {
        CDalAnchor voice;
        bool selected = false;
        bool idle = true;  // not playing
    };

    void AddVoice(const CDalAnchor& voice);
    // The tile's voice; an empty voice outside the list.
    CDalAnchor GetVoice(int tile) const;
    int GetSelected() const { return m_selected; }
    // Marks a tile playing or idle; indexes outside the list are ignored.
    void SetPlaying(int tile, bool playing);
    bool IsIdle(int tile) const;
    void Clear();
    void SetListener(IThumItemListener* listener) { m_listener = listener; }
    // Selects a tile as a click on it does, then reports it.
    void SelectTile(int tile);

    int getCount() override { return static_cast<int>(m_items.size()); }
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;

private:
    bool OnTileClick(EventArgs* evt);
    bool OnTryClick(EventArgs* evt);
    bool OnUseClick(EventArgs* evt);
    bool IsValid(int tile) const { return tile >= 0 && tile < static_cast<int>(m_items.size()); }

    std::vector<Item> m_items;
    IThumItemListener* m_listener = nullptr;
    int m_selected = -1;
};

}  // namespace SOUI
