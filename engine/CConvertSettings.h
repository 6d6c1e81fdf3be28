#pragma once

#include <string>

#include "engine/CAudioFormatSettings.h"

// The settings of one run: copied from the settings file into the engine, into
// the task manager and into every queued task. A plain value.
class CConvertSettings {
public:
    // Kinds of run (m_mode).
    static constexpr int kModeText = 0;
    static constexpr int kModeLongText = 1;
    static constexpr int kModeMedia = 2;
    static constexpr int kModeTrial = 4;
    static constexpr int kModeNone = 6;  // before any run

    int m_mode = kModeNone;
    std::wstring m_outputFolder;         // "dir" of COMMON; the desktop when empty
    std::wstring m_recognitionLanguage;  // "zh" or "eng"
    std::wstring m_transcriptFormat;     // "txt", "doc" or "docx"
    std::wstring m_audioFormat;          // "mp3", "m4a", "wav" or "amr"
    CAudioFormatSettings m_audio;
};
