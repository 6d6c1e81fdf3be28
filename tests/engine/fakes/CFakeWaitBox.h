#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/IWaitBox.h"

// A wait box that records its texts and either answers at once as a scripted user would
// (answer 2 cancel, 8 close) or, with answer 0, waits (bounded, 20 s) until the engine sends it
// the OK command. UI thread only; the record is shared with the factory.
class CFakeWaitBox : public IWaitBox {
public:
    struct Record {
        HWND hwnd = nullptr;
        HWND owner = nullptr;
        std::wstring title;
        std::wstring okText;
        std::wstring cancelText;
        std::vector<std::wstring> lines;
        int endedWith = 0;
        bool timedOut = false;
        bool destroyed = false;
    };

    CFakeWaitBox(const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText, int answer,
                 std::shared_ptr<Record> record);
    ~CFakeWaitBox() override;
    CFakeWaitBox(const CFakeWaitBox&) = delete;
    CFakeWaitBox& operator=(const CFakeWaitBox&) = delete;

    IWaitBox& AddLine(const std::wstring& text) override {
        m_record->lines.push_back(text);
        return *this;
    }
    HWND GetHwnd() const override { return m_hwnd; }
    int DoModal(HWND owner) override;

private:
    int m_answer;
    std::shared_ptr<Record> m_record;
    HWND m_hwnd = nullptr;
    int m_endCode = 0;
};
