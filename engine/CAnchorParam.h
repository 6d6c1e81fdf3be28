#pragma once

#include <string>

#include "engine/CAnchorLabel.h"
#include "engine/CDalAnchor.h"

// One use of a catalogue voice: which voice and emotion, the text it speaks and its volume,
// speed and pitch. A role of the multi-voice page, a segment of the speech script, the
// pending trial listening and what the settings file stores. A plain value, copied freely
// between threads, never shared.
class CAnchorParam {
public:
    CAnchorParam() = default;
    CAnchorParam(const CDalAnchor& voice, const CAnchorLabel& emotion, const std::wstring& text, int textLength,
                 int volume, int speed, int tone);

    CDalAnchor anchor;                     // apiVoiceName names the voice to the speech service
    CAnchorLabel emotion;                  // category goes into the speech markup
    std::wstring text;                     // with pause and polyphone markers as typed
    int textLength = 0;                    // characters of text, kept by the role list
    int plainLength = 0;                   // characters of text without markers, kept by the role list
    int volume = 10;                       // slider step; the service gets five times this, 1 for 0
    int speed = 100;                       // percent of normal
    int tone = 0;                          // pitch step
    std::wstring listenCaption = L"试听";  // caption of the role row's listen button
    int segmentIndex = 0;                  // position in the speech script
};
