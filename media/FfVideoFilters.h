#pragma once

// One-shot video filters on a single frame: scale-and-pad, text, overlay,
// rotation and flipping. Each builds a small graph with the source "in"
// (two sources: "in1", "in2") made from the frame and the sink "out" in the
// frame's pixel format, pushes the frame and hands over the one frame that
// comes out. The destination is replaced only on success. Results follow
// FfCommon.h.

#include <string>
#include <vector>

#include "media/FfOwners.h"

struct FfGraphInput {
    std::string label;  // the source's name in the graph
    const AVFrame* frame;
};

// Runs `description` once: each input frame into its source, then the one
// frame that comes out of the sink "out" (accepting `sinkFormat`) into
// `destination`. Filters that hold their output until the end of the stream
// get the end when nothing came out. A graph without inputs runs a
// generator. AVERROR(EAGAIN) when no frame came out at all.
int FfRunFrameGraph(const std::string& description, const std::vector<FfGraphInput>& inputs, int sinkFormat,
                    AVFrame* destination);

enum class FfFlipDirection { Horizontal, Vertical };

// Fits the picture into the box and pads the rest with `colour` ("black"
// when empty).
int FfScalePadFrame(const AVFrame* source, AVFrame* destination, int boxWidth, int boxHeight,
                    const std::string& colour);
std::string FfScalePadDescription(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight,
                                  const std::string& colour);

// Draws `text` at (x, y). An empty font colour, font name or font file is
// left out; the font name wins over the font file. An empty text hands over
// the source unchanged.
int FfDrawText(const AVFrame* source, AVFrame* destination, const std::string& text, int x, int y, unsigned fontSize,
               const std::string& fontColour, const std::string& fontName, const std::string& fontFile);
std::string FfDrawTextDescription(const std::string& text, int x, int y, unsigned fontSize,
                                  const std::string& fontColour, const std::string& fontName,
                                  const std::string& fontFile);

// Puts `overlay` on `base` at (x, y); the result has the base's size and format.
int FfOverlayFrame(const AVFrame* base, AVFrame* destination, const AVFrame* overlay, int x, int y);

// Rotates by `angle` radians (clockwise), keeping the frame size.
int FfRotateFrame(const AVFrame* source, AVFrame* destination, double angle);

int FfFlipFrame(const AVFrame* source, AVFrame* destination, FfFlipDirection direction);

// The video source descriptor for pushing `frame`: its size, pixel format and
// sample aspect ratio, time base 1/1, frame rate 0/1.
struct FfSourceDescriptor;
void FfInitSourceFromFrame(FfSourceDescriptor* source, const std::string& label, const AVFrame* frame);
