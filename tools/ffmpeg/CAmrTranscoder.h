#pragma once

#include <string>

// Decodes one audio input with libavformat/libavcodec, resamples it to 8000 Hz
// mono with libswresample and encodes AMR-NB 12.2 kbit/s with
// libopencore-amrnb into a "#!AMR\n" file.
//
// Raw PCM input of odd length loses its last half sample. An input without a
// single sample fails: a header alone is no audio file.
//
// Single-threaded, one use per object. Failure leaves no target file and an
// error text.
class CAmrTranscoder {
public:
    struct Input {
        std::string path;     // a local file
        std::string format;   // demuxer name; empty lets libavformat probe
        std::string decoder;  // decoder name; empty uses the stream's codec
        int sampleRate = 0;   // for raw inputs; 0 when not given
        int channels = 0;     // for raw inputs; 0 when not given
    };

    // Writes the AMR file at targetPath (a plain path). With overwrite false an
    // existing target is an error.
    bool Run(const Input& input, const std::string& targetPath, bool overwrite);
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& text);

    std::string m_error;
};
