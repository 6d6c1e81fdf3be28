#pragma once

#include <string>
#include <vector>

#include "ui/main/bars/ISplashChannel.h"

// A splash channel that keeps its lines: the state text, "30" for progress 30, "exit".
class CRecordingSplashChannel : public ISplashChannel {
public:
    void SendState(const std::string& utf8Text) override { lines.push_back(utf8Text); }
    void SendProgress(int percent) override { lines.push_back(std::to_string(percent)); }
    void Exit() override { lines.push_back("exit"); }

    std::vector<std::string> lines;
};
