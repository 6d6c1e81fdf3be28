/*
 * Keeps one process-wide table from event ids to subscription names and, for each window, the list
 * of subscribers per id. Name lookups go through EventNames, seeded with the kit's events and
 * extended by RegisterEventName, so subscribing by name works only once the name is registered.
 * FireEvent calls the subscribers of the matching id in order and adds their "handled" answers to
 * the args' own counter.
 */
#include "platform/kit/SEventSet.h"

#include <map>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/SWindow.h"

namespace SOUI {
namespace {

// A function-local static, built on first use and shared by every window; later registrations
// change it in place.
std::map<int, std::wstring>& EventNames() {
    static std::map<int, std::wstring> names = {
        {EVT_SETFOCUS, L"on_set_focus"},
        {EVT_KILLFOCUS, L"on_kill_focus"},
        {EVT_CMD, L"on_command"},
        {EVT_CTXMENU, L"on_context_menu"},
        {EVT_MOUSE_HOVER, L"on_mouse_hover"},
        {EVT_MOUSE_LEAVE, L"on_mouse_leave"},
        {EVT_SCROLL, L"on_scroll"},
        {EVT_VISIBLECHANGED, L"on_visible_changed"},
        {EVT_STATECHANGED, L"on_state_changed"},
        {EVT_ITEMPANEL_CLICK, L"on_itempanel_click"},
        {EVT_ITEMPANEL_DBCLICK, L"on_itempanel_dbclick"},
        {EVT_ITEMPANEL_RCLICK, L"on_itempanel_rclick"},
        {EVT_ITEMPANEL_HOVER, L"on_itempanel_hover"},
        {EVT_ITEMPANEL_LEAVE, L"on_itempanel_leave"},
        {EVT_SLIDER_POS, L"on_slider_pos"},
        {EVT_TAB_SELCHANGING, L"on_tab_sel_changing"},
        {EVT_TAB_SELCHANGED, L"on_tab_sel_changed"},
        {EVT_TAB_ITEMHOVER, L"on_tab_item_hover"},
        {EVT_TAB_ITEMLEAVE, L"on_tab_item_leave"},
        {EVT_LB_SELCHANGING, L"on_listbox_sel_changing"},
        {EVT_LB_SELCHANGED, L"on_listbox_sel_changed"},
        {EVT_LB_DBCLICK, L"on_listbox_item_dbclick"},
        {EVT_CB_SELCHANGE, L"on_combobox_sel_change"},
        {EVT_CB_DROPDOWN, L"on_combobox_dropdown"},
        {EVT_LV_SELCHANGING, L"on_listview_select_changing"},
        {EVT_LV_SELCHANGED, L"on_listview_select_changed"},
        {EVT_RE_NOTIFY, L"on_richedit_notify"},
        {EVT_RE_MENU, L"on_richedit_menu"},
        {EVT_HEADER_CLICK, L"on_header_click"},
        {EVT_HEADER_ITEMCHANGING, L"on_header_item_changing"},
        {EVT_HEADER_ITEMCHANGED, L"on_header_item_changed"},
        {EVT_HEADER_ITEMSWAP, L"on_header_item_swap"},
    };
    return names;
}

}  // namespace

std::wstring EventNameOf(int id) {
    auto& names = EventNames();
    auto it = names.find(id);
    return it == names.end() ? std::wstring() : it->second;
}

// A linear scan without case, so "ON_COMMAND" finds EVT_CMD; if two ids share a name, the lower id
// wins because std::map walks keys in ascending order.
int EventIdOf(std::wstring_view name) {
    for (const auto& [id, n] : EventNames())
        if (EqualNoCase(n, name))
            return id;
    return 0;
}

// Id 0 is refused because EventIdOf uses 0 for "unknown". An empty name is refused too. A known id
// just has its name replaced.
void RegisterEventName(int id, std::wstring_view name) {
    if (id != 0 && !name.empty())
        EventNames()[id] = std::wstring(name);
}

// The sender's id and name are copied when the args are built, so a null sender gives idFrom 0 and
// an empty nameFrom.
EventArgs::EventArgs(SWindow* s, int eventId)
    : id(eventId),
      sender(s),
      idFrom(s ? s->GetID() : 0),
      nameFrom(s ? s->GetName() : std::wstring()) {}

// There is at most one Entry per id, and slots keep subscription order. A slot with the same
// object and member as one already listed is not added again, yet the call still answers true.
// Plain callables never match SameAs, so each one is appended.
bool SEventSet::subscribeEvent(int id, const SEventSlot& slot) {
    if (!slot)
        return false;
    for (Entry& e : m_entries) {
        if (e.id != id)
            continue;
        for (const SEventSlot& s : e.slots)
            if (s.SameAs(slot))
                return true;
        e.slots.push_back(slot);
        return true;
    }
    m_entries.push_back({id, {slot}});
    return true;
}

bool SEventSet::subscribeEvent(std::wstring_view name, const SEventSlot& slot) {
    int id = EventIdOf(name);
    return id != 0 && subscribeEvent(id, slot);
}

// Matching goes through SameAs, which needs an object-bound slot; only the first match under the
// id is erased.
bool SEventSet::unsubscribeEvent(int id, const SEventSlot& slot) {
    for (Entry& e : m_entries) {
        if (e.id != id)
            continue;
        for (auto it = e.slots.begin(); it != e.slots.end(); ++it) {
            if (it->SameAs(slot)) {
                e.slots.erase(it);
                return true;
            }
        }
    }
    return false;
}

// When muted, nothing runs and e.handled is left as it was. The answer is e.handled itself, so it
// includes any count the args carried in. Slots subscribed during the run wait for the next fire.
int SEventSet::FireEvent(EventArgs& e) const {
    if (m_mute)
        return 0;
    for (const Entry& entry : m_entries) {
        if (entry.id != e.id)
            continue;
        // A subscriber may subscribe others while it runs: walk a copy.
        std::vector<SEventSlot> slots = entry.slots;
        for (const SEventSlot& s : slots)
            if (s(&e))
                ++e.handled;
    }
    return e.handled;
}

// The size of the id's slot list; 0 for an id never subscribed.
size_t SEventSet::GetSubscriberCount(int id) const {
    for (const Entry& e : m_entries)
        if (e.id == id)
            return e.slots.size();
    return 0;
}

}  // namespace SOUI
