#pragma once

#include <cstdint>
#include <string>

// What a stand-in learns from an MP3 file by walking its frame headers, independently of the
// program's FFmpeg code: enough to check the sample rate and the channel mode, and to count
// the samples (the encoder's delay and padding from an Info/Xing frame's LAME tag taken off).
struct CStandInMp3Info {
    bool valid = false;   // at least one frame and nothing but frames after the ID3v2 tag
    int sampleRate = 0;   // Hz, of every frame (0 when frames differ)
    int channels = 0;     // 1 mono, 2 otherwise (0 when frames differ)
    int frames = 0;       // audio frames, the Info/Xing frame not counted
    int64_t samples = 0;  // per channel, after delay and padding
    std::string problem;  // why valid is false
};

CStandInMp3Info InspectMp3(const std::string& bytes);
