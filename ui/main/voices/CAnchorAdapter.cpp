/*
 * Backs a single-choice list of labelled buttons with a vector of texts and checked flags. getView
 * writes the row index as user data on each row and its button and subscribes both, so the
 * handlers find the row from the sender. Only OnButtonClick moves the check, and both clicks go
 * through Report, which redraws before calling the listener.
 */
#include "ui/main/voices/CAnchorAdapter.h"

#include <utility>

#include <pugixml.hpp>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SWindow.h"

namespace SOUI {
namespace {

// Follows one event of a window of a panel; a recycled panel is followed once.
void Follow(SWindow* window, int id, const SEventSlot& slot) {
    // Unsubscribing first keeps a recycled row from firing the handler twice.
    window->GetEventSet()->unsubscribeEvent(id, slot);
    window->SubscribeEvent(id, slot);
}

int RowOf(const EventArgs* evt) { return static_cast<int>(evt->sender->GetUserData()); }

}  // namespace

CAnchorAdapter::CAnchorAdapter(TrialStopper stopTrial) : m_stopTrial(std::move(stopTrial)) {}

void CAnchorAdapter::AddItem(const std::wstring& text, bool checked) { m_items.push_back({text, checked}); }

std::wstring CAnchorAdapter::GetCheckedText() const {
    for (const Item& item : m_items)
        if (item.checked)
            return item.text;
    return L"";
}

const CAnchorAdapter::Item* CAnchorAdapter::GetItem(int row) const { return IsValid(row) ? &m_items[row] : nullptr; }

void CAnchorAdapter::getView(int position, SWindow* panel, pugi::xml_node) {
    if (!IsValid(position))
        return;
    panel->SetUserData(position);
    // The row's own click (its command): a press on its button is the button's alone.
    Follow(panel, EVT_CMD, Subscriber(&CAnchorAdapter::OnRowClick, this));
    if (SWindow* button = panel->FindChildByName(L"btn_type")) {
        button->SetUserData(position);
        button->SetWindowText(m_items[position].text);
        button->SetCheck(m_items[position].checked);
        Follow(button, EVT_CMD, Subscriber(&CAnchorAdapter::OnButtonClick, this));
    }
}

bool CAnchorAdapter::OnButtonClick(EventArgs* evt) {
    const int row = RowOf(evt);
    if (!IsValid(row))
        return true;
    // Stopping comes before the check moves; an empty stopper is skipped.
    if (m_stopTrial)
        m_stopTrial();
    // Clearing all flags first keeps exactly one row checked.
    for (Item& item : m_items)
        item.checked = false;
    m_items[row].checked = true;
    Report(row);
    return true;
}

bool CAnchorAdapter::OnRowClick(EventArgs* evt) {
    const int row = RowOf(evt);
    if (IsValid(row))
        Report(row);
    return true;
}

void CAnchorAdapter::Report(int row) {
    // The redraw precedes the callback, so the listener sees the updated checks.
    notifyDataSetChanged();
    if (m_listener)
        m_listener(row);
}

}  // namespace SOUI
