#pragma once

// Opening one stream of a local media file together with its decoder: the
// first step of every reader of a file (frame grabbing, audio splitting).

#include <string>

#include "media/FfOwners.h"

// The opened file, its chosen stream (owned by the input) and the decoder,
// whose packet time base is the stream's.
struct FfStreamDecoder {
    FfInputPtr input;
    AVStream* stream = nullptr;
    FfCodecContextPtr decoder;
};

// Opens the file (local files only), reads its stream information and opens a
// decoder for its first stream of the given kind. Returns 0, or
// AVERROR(EINVAL) when the file cannot be opened, AVERROR_STREAM_NOT_FOUND,
// AVERROR_DECODER_NOT_FOUND or FFmpeg's error; on failure `out` is untouched.
int FfOpenStreamDecoder(const std::string& path, AVMediaType kind, FfStreamDecoder* out);
