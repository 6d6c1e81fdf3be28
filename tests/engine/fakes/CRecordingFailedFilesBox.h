#pragma once

#include <vector>

#include "engine/IFailedFilesBox.h"

// Records every failed-files box it is asked to show and answers with a preset button.
class CRecordingFailedFilesBox : public IFailedFilesBox {
public:
    struct Shown {
        HWND owner = nullptr;
        Content content;
    };

    int Show(HWND owner, const Content& content) override {
        shown.push_back({owner, content});
        return answer;
    }

    int answer = 1;
    std::vector<Shown> shown;
};
