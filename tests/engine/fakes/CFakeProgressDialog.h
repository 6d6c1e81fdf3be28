#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/IProgressDialog.h"

// A progress dialog driven by the real messages: WM_PROGRESS_VALUE is recorded, WM_PROGRESS_END
// ends it with kEnded. A scripted user presses cancel when a percent is reached (or at once);
// the dialog then ends with 2 and sends WM_PROGRESS_CLOSED to its notify window, as the real
// one does. Its modal loop is bounded (20 s), so a run that never ends fails the test.
// UI thread only; the record is shared with the factory and outlives the dialog.
class CFakeProgressDialog : public IProgressDialog {
public:
    static constexpr int kCancelled = 2;

    struct Script {
        int cancelAtPercent = -1;  // -1: the user never cancels
        bool cancelAtOnce = false;
        std::function<bool()> cancelWhen;  // asked while the dialog runs; true: the user cancels
    };
    struct Record {
        HWND hwnd = nullptr;
        HWND owner = nullptr;
        std::vector<int> percents;
        int modalRuns = 0;
        int endedWith = 0;  // 0 while running or after the bound ran out
        bool timedOut = false;
        bool closedSent = false;
        bool destroyed = false;
    };

    CFakeProgressDialog(HWND notifyWindow, Script script, std::shared_ptr<Record> record);
    ~CFakeProgressDialog() override;
    CFakeProgressDialog(const CFakeProgressDialog&) = delete;
    CFakeProgressDialog& operator=(const CFakeProgressDialog&) = delete;

    HWND GetHwnd() const override { return m_hwnd; }
    int DoModal(HWND owner) override;

private:
    LRESULT Handle(UINT message, WPARAM wParam);

    HWND m_notifyWindow;
    Script m_script;
    std::shared_ptr<Record> m_record;
    HWND m_hwnd = nullptr;
    int m_endCode = 0;
};
