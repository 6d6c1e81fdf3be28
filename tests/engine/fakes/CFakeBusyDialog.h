#pragma once

#include <memory>
#include <vector>

#include "engine/IBusyDialog.h"

// A busy dialog that records what the engine did with it. It has a window of its own, so
// IsWindow on its handle answers as for the real one. UI thread only; the record is shared with
// the factory and outlives the dialog.
class CFakeBusyDialog : public IBusyDialog {
public:
    struct Record {
        HWND hwnd = nullptr;
        HWND parent = nullptr;
        std::vector<int> statuses;
        std::vector<HWND> centredOver;
        bool visible = false;
        int shows = 0;
        int hides = 0;
        int redraws = 0;
        bool destroyed = false;
    };

    CFakeBusyDialog(HWND parent, std::shared_ptr<Record> record);
    ~CFakeBusyDialog() override;
    CFakeBusyDialog(const CFakeBusyDialog&) = delete;
    CFakeBusyDialog& operator=(const CFakeBusyDialog&) = delete;

    HWND GetHwnd() const override { return m_hwnd; }
    void SetStatus(int reason) override { m_record->statuses.push_back(reason); }
    void CenterOver(HWND owner) override { m_record->centredOver.push_back(owner); }
    void Show() override {
        m_record->visible = true;
        ++m_record->shows;
    }
    void Hide() override {
        m_record->visible = false;
        ++m_record->hides;
    }
    void Redraw() override { ++m_record->redraws; }
    bool IsVisible() const override { return m_record->visible; }

private:
    std::shared_ptr<Record> m_record;
    HWND m_hwnd = nullptr;
};
