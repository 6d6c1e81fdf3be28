#pragma once

#include <string>

// How workers report progress without knowing any window. Called on the
// worker thread; an implementation must not touch UI objects there (the
// engine's sends a window message and waits until it was handled).
// Callers pass total >= 1; done / total is the finished fraction. Every
// operation returns true.
class IProgressHandler {
public:
    virtual ~IProgressHandler() = default;

    // Percent 0..100 of a text run.
    virtual bool OnProgress(int percent) = 0;
    // Progress of the audio/video job whose key (input path) is given.
    virtual bool OnVoiceItemProgress(const std::wstring& key, int done, int total) = 0;
    // As OnVoiceItemProgress; the row never shows more than 90 percent through it.
    virtual bool OnVoiceItemProgressCapped(const std::wstring& key, int done, int total) = 0;
    // Progress of the long-text job whose key (input path) is given.
    virtual bool OnLongTextItemProgress(const std::wstring& key, int done, int total) = 0;
};
