/*
 * Backs the voice picker's tile grid with a vector of items, each a voice plus selected and idle
 * flags. getView binds a recycled panel to a position. It writes the index as user data on the
 * panel and its buttons, so each click handler maps the sender back to a tile. It also refreshes
 * the picture, texts, check and button caption from the item. Each change of a flag calls
 * notifyDataSetChanged, so the grid redraws from the vector.
 */
#include "ui/main/voices/CAdapterThumGrid.h"

#include <pugixml.hpp>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SWindow.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/voices/IThumItemListener.h"

namespace SOUI {
namespace {

// Follows one event of a window of a panel; a recycled panel is followed once.
void Follow(SWindow* window, int id, const SEventSlot& slot) {
    if (!window)
        return;
    // Removing the same slot first keeps a recycled panel from calling the handler twice per
    // click.
    window->GetEventSet()->unsubscribeEvent(id, slot);
    window->SubscribeEvent(id, slot);
}

// Each followed window carries its tile index as user data, written in getView.
int TileOf(EventArgs* evt) { return static_cast<int>(evt->sender->GetUserData()); }

}  // namespace

void CAdapterThumGrid::AddVoice(const CDalAnchor& voice) { m_items.push_back({voice, false, true}); }

CDalAnchor CAdapterThumGrid::GetVoice(int tile) const { return IsValid(tile) ? m_items[tile].voice : CDalAnchor(); }

bool CAdapterThumGrid::IsIdle(int tile) const { return !IsValid(tile) || m_items[tile].idle; }

void CAdapterThumGrid::SetPlaying(int tile, bool playing) {
    if (!IsValid(tile))
        return;
    // The flag is stored inverted; the redraw swaps the caption of btn_try.
    m_items[tile].idle = !playing;
    notifyDataSetChanged();
}

void CAdapterThumGrid::Clear() {
    // Resetting the selection keeps GetSelected from pointing past the emptied list.
    m_selected = -1;
    m_items.clear();
    notifyDataSetChanged();
}

void CAdapterThumGrid::SelectTile(int tile) {
    if (!IsValid(tile))
        return;
    // Clearing every flag first leaves exactly one tile checked.
    for (Item& item : m_items)
        item.selected = false;
    m_items[tile].selected = true;
    m_selected = tile;
    notifyDataSetChanged();
    // The listener is told after the redraw, so GetSelected already returns this tile.
    if (m_listener)
        m_listener->OnSelectVoice(tile);
}

void CAdapterThumGrid::getView(int position, SWindow* panel, pugi::xml_node) {
    if (!IsValid(position))
        return;
    const Item& item = m_items[position];
    // The panel's index lets OnTileClick find its tile.
    panel->SetUserData(position);
    Follow(panel, EVT_ITEMPANEL_CLICK, Subscriber(&CAdapterThumGrid::OnTileClick, this));
    if (SWindow* background = panel->FindChildByName(L"divAnchorItem")) {
        background->SetUserData(position);
        background->SetCheck(item.selected);
    }
    // The url is compared first, so an unchanged picture is left alone on each redraw.
    if (auto* head = panel->FindChildByName2<SImageWndEx>(L"img_head"); head && head->GetUrl() != item.voice.head_img)
        head->SetUrl(item.voice.head_img);
    if (SWindow* name = panel->FindChildByName(L"txt_name"))
        name->SetWindowText(item.voice.displayName);
    if (SWindow* describe = panel->FindChildByName(L"txt_describe"))
        describe->SetWindowText(item.voice.acoustic);
    if (SWindow* tryButton = panel->FindChildByName(L"btn_try")) {
        tryButton->SetWindowText(item.idle ? L"试听" : L"暂停");
        tryButton->SetUserData(position);
        Follow(tryButton, EVT_CMD, Subscriber(&CAdapterThumGrid::OnTryClick, this));
    }
    if (SWindow* useButton = panel->FindChildByName(L"btn_use")) {
        useButton->SetUserData(position);
        Follow(useButton, EVT_CMD, Subscriber(&CAdapterThumGrid::OnUseClick, this));
    }
}

bool CAdapterThumGrid::OnTileClick(EventArgs* evt) {
    const int tile = TileOf(evt);
    // Without a listener the click neither selects nor reports.
    if (!m_listener)
        return true;
    SelectTile(tile);
    return true;
}

bool CAdapterThumGrid::OnTryClick(EventArgs* evt) {
    const int tile = TileOf(evt);
    // play is the tile's idle flag: true while idle, false while it plays.
    if (m_listener && IsValid(tile))
        m_listener->OnTryListen(tile, m_items[tile].idle);
    return true;
}

bool CAdapterThumGrid::OnUseClick(EventArgs* evt) {
    const int tile = TileOf(evt);
    if (m_listener && IsValid(tile))
        m_listener->OnUseVoice(tile);
    return true;
}

}  // namespace SOUI
