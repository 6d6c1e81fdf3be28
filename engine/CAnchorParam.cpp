/*
 * Copies each argument into its field of the same meaning, while plainLength, listenCaption and
 * segmentIndex keep their declared defaults.
 */
#include "engine/CAnchorParam.h"

CAnchorParam::CAnchorParam(const CDalAnchor& voice, const CAnchorLabel& emotion, const std::wstring& text,
                           int textLength, int volume, int speed, int tone)
    : anchor(voice),
      emotion(emotion),
      text(text),
      textLength(textLength),
      volume(volume),
      speed(speed),
      tone(tone) {}
