#pragma once

// Short media written at test time through the FFmpeg module itself (a sine
// tone and the test-card picture from FFmpeg's generator filters), and a
// decoder that measures a file's audio.

#include <cstdint>
#include <string>

#include "media/FfOwners.h"
#include "tests/media/MediaTestUtil.h"
#include "tests/support/CTempFolder.h"

struct FfTestMediaSpec {
    double seconds = 1.0;
    int sampleRate = 44100;                   // Hz
    int channels = 2;                         // 0: no audio stream
    AVCodecID audioCodec = AV_CODEC_ID_NONE;  // none: the container's choice
    int width = 0;                            // pixels; 0: no video stream
    int height = 0;
    int frameRate = 25;
    AVCodecID videoCodec = AV_CODEC_ID_MPEG4;
};

// Writes the media into `path`, the container chosen by the name.
// 0, or a negative FFmpeg code.
int FfWriteTestMedia(const std::string& path, const FfTestMediaSpec& shape);

struct FfDecodedAudio {
    int64_t samples = 0;  // per channel
    int sampleRate = 0;
    int channels = 0;
    double peak = 0;  // the largest absolute sample, of full scale
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples) / sampleRate : 0.0; }
};

// Decodes the first audio stream of `path` to the end. 0, or a negative code.
int FfDecodeAudioFile(const std::string& path, FfDecodedAudio* decoded);
