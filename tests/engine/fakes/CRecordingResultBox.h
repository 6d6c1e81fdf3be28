#pragma once

#include <string>
#include <vector>

#include "engine/IResultBox.h"

// Records every result box it is asked to show and answers with a preset button.
class CRecordingResultBox : public IResultBox {
public:
    struct Shown {
        HWND owner = nullptr;
        int page = -1;
        std::wstring firstLine;
        std::wstring secondLine;
        std::wstring title;
        std::wstring okText;
        std::wstring cancelText;
    };

    int Show(HWND owner, int page, const std::wstring& firstLine, const std::wstring& secondLine,
             const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText) override {
        shown.push_back({owner, page, firstLine, secondLine, title, okText, cancelText});
        return answer;
    }

    int answer = 2;
    std::vector<Shown> shown;
};
