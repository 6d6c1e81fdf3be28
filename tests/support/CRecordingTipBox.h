#pragma once

#include <string>
#include <vector>

#include "foundation/ITipBox.h"

// A tip box for tests: records every box it is asked to show and answers with
// a preset button, the way a user would press it.
class CRecordingTipBox : public ITipBox {
public:
    struct Shown {
        HWND owner = nullptr;
        std::wstring title;
        std::wstring firstLine;
        std::wstring secondLine;
        std::wstring iconSkin;
        std::wstring okText;
        std::wstring cancelText;
    };

    explicit CRecordingTipBox(int answer = kOk) : m_answer(answer) {}

    int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& iconSkin, const std::wstring& okText, const std::wstring& cancelText) override {
        m_shown.push_back({owner, title, firstLine, secondLine, iconSkin, okText, cancelText});
        return m_answer;
    }

    void SetAnswer(int answer) { m_answer = answer; }
    const std::vector<Shown>& GetShown() const { return m_shown; }

private:
    int m_answer;
    std::vector<Shown> m_shown;
};
