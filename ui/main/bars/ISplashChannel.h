#pragma once

#include <string>

// The line to the splash program shown while the program starts: a state
// text, progress in percent, and the end of the splash. UI thread only.
class ISplashChannel {
public:
    virtual ~ISplashChannel() = default;
    virtual void SendState(const std::string& utf8Text) = 0;
    virtual void SendProgress(int percent) = 0;
    // Tells the splash program to end and waits for it.
    virtual void Exit() = 0;
};
