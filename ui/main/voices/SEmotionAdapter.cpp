/*
 * Keeps the emotions of one voice as items with a selected and an idle flag, and fills recycled
 * list panels from them. getView writes the position into the panel's and the button's user data
 * and subscribes one click slot to both, so OnItemClick reads the index back from whichever window
 * sent the click. The click selects that item, asks for a repaint and tells the listener whether
 * it should play. SkinName picks the button picture from the category and the playing state.
 * m_selected follows the one item whose selected flag Select set.
 */
#include "ui/main/voices/SEmotionAdapter.h"

#include "platform/kit/SApplication.h"
#include <pugixml.hpp>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SWindow.h"
#include "ui/main/voices/IEmotionItemListener.h"

namespace SOUI {

// A new item starts unselected and idle; no change notice is sent here, so the caller refreshes
// the list after adding.
void SEmotionAdapter::AddEmotion(const CAnchorLabel& emotion) { m_items.push_back({emotion, false, true}); }

CAnchorLabel SEmotionAdapter::GetEmotion(int index) const {
    // An index outside the list gives a default-constructed label.
    return IsValid(index) ? m_items[index].emotion : CAnchorLabel();
}

void SEmotionAdapter::Select(int index) {
    if (!IsValid(index))
        return;
    // Every flag is cleared first so at most one item stays selected.
    for (Item& item : m_items)
        item.selected = false;
    m_items[index].selected = true;
    m_selected = index;
}

void SEmotionAdapter::SetPlaying(int index, bool playing) {
    if (!IsValid(index))
        return;
    // The flag is stored inverted (idle means not playing); the notice repaints the button so its
    // skin follows.
    m_items[index].idle = !playing;
    notifyDataSetChanged();
}

// An index outside the list counts as idle.
bool SEmotionAdapter::IsIdle(int index) const { return !IsValid(index) || m_items[index].idle; }

void SEmotionAdapter::Clear() {
    // The selection is reset too, so GetSelected never names an index past the emptied list.
    m_selected = -1;
    m_items.clear();
    notifyDataSetChanged();
}

std::wstring SEmotionAdapter::SkinName(const std::wstring& category, bool playing) {
    // Example: category "happy" while playing gives "skin_btn_anchor_emotion_happy_1"; if the skin
    // pool lacks that name, or the category is empty, it becomes
    // "skin_btn_anchor_emotion_other_1".
    const std::wstring state = playing ? L"_1" : L"_0";
    std::wstring name = L"skin_btn_anchor_emotion_" + category + state;
    SApplication* app = SApplication::getSingletonPtr();
    // The service may name categories the resources have no picture for; a
    // refused "skin" would leave a recycled button showing another emotion.
    if (category.empty() || !app || !app->GetSkinPool().HasSkin(name))
        name = L"skin_btn_anchor_emotion_other" + state;
    return name;
}

void SEmotionAdapter::getView(int position, SWindow* panel, pugi::xml_node) {
    if (!IsValid(position))
        return;
    const Item& item = m_items[position];
    // The position in the user data is how OnItemClick finds the item from a click on the panel
    // itself.
    panel->SetUserData(position);
    // A click on the item, on its button or beside it, is the emotion's click.
    const SEventSlot slot = Subscriber(&SEmotionAdapter::OnItemClick, this);
    // Unsubscribing the same slot before subscribing keeps a recycled panel from gathering one
    // more handler on each bind, which would run OnItemClick several times per click.
    panel->GetEventSet()->unsubscribeEvent(EVT_CMD, slot);
    panel->SubscribeEvent(EVT_CMD, slot);
    SWindow* button = panel->FindChildByName(L"btnEmotionItem");
    // A panel without the button still answers clicks but shows none of the item's data.
    if (!button)
        return;
    button->SetUserData(position);
    button->SetAttribute(L"skin", SkinName(item.emotion.category, !item.idle));
    button->SetCheck(item.selected);
    button->SetWindowText(item.emotion.labelText);
    button->SetToolTipText(item.emotion.labelText);
    button->GetEventSet()->unsubscribeEvent(EVT_CMD, slot);
    button->SubscribeEvent(EVT_CMD, slot);
}

bool SEmotionAdapter::OnItemClick(EventArgs* evt) {
    const int index = static_cast<int>(evt->sender->GetUserData());
    if (!IsValid(index))
        return true;
    // Read before Select: a click on an idle emotion asks to play it, a click on a playing one
    // asks to stop; only SetPlaying changes the flag itself.
    const bool play = m_items[index].idle;
    Select(index);
    // Select sends no notice, so the repaint that moves the check mark is asked for here.
    notifyDataSetChanged();
    if (m_listener)
        m_listener->OnEmotionClick(index, play);
    return true;
}

}  // namespace SOUI
