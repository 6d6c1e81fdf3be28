#pragma once

// Pictures made by FFmpeg's own encoders, for the tests that hand them back to
// FFmpeg's decoders.

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
}

namespace heap_test {

// Whether (x, y) of a generated picture is white (else black): blocks of
// 4 x 4 pixels in turn, white at the top left.
inline bool IsWhite(int x, int y) { return (x / 4 + y / 4) % 2 == 0; }

// Every pixel format the encoder of `codec` takes.
std::vector<AVPixelFormat> EncoderFormats(AVCodecID codec);

// A file of `codec` (JPEG, PNG, BMP or GIF) holding one width x height
// picture in `format`, black and white as IsWhite says; empty when FFmpeg
// refused to make it.
std::string EncodePicture(AVCodecID codec, AVPixelFormat format, int width, int height);

}  // namespace heap_test
