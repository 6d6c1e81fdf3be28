#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/controls/ILvAdapter.h"

namespace SOUI {

class SWindow;
struct EventArgs;

// Single-choice labelled buttons in a list: each row's "btn_type" shows its
// item's text and whether it is the checked one. A click on that button
// stops trial listening, makes the row the only checked one, refreshes the
// list and reports the row; a click elsewhere on the row refreshes and
// reports it. The listener has one slot: setting it replaces the last one.
// No window of the program shows it yet. UI thread only.
class CAnchorAdapter : public ILvAdapter {
public:
    struct Item {
        std::wstring text;
        bool checked = false;
    };
    using RowListener = std::function<void(int row)>;
    // Stops the trial listening that is playing (the engine's StopTryListen without a tip).
    using TrialStopper = std::function<void()>;

    explicit CAnchorAdapter(TrialStopper stopTrial = {});

    void AddItem(const std::wstring& text, bool checked = false);
    // The text of the first checked item; empty when none is checked.
    std::wstring GetCheckedText() const;
    // The item of a row; null outside the list.
    const Item* GetItem(int row) const;
    void SetListener(RowListener listener) { m_listener = std::move(listener); }

    int getCount() override { return static_cast<int>(m_items.size()); }
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;

private:
    bool OnButtonClick(EventArgs* evt);
    bool OnRowClick(EventArgs* evt);
    bool IsValid(int row) const { return row >= 0 && row < static_cast<int>(m_items.size()); }
    void Report(int row);

    std::vector<Item> m_items;
    TrialStopper m_stopTrial;
    RowListener m_listener;
};

}  // namespace SOUI
