#pragma once

// Still pictures from and to files: the first and last video frames of a
// media file, turned upright by its orientation tag, and a frame written as
// an image (or a one-frame video) whose kind the file name gives.
// Paths are narrow UTF-8 local paths. Results follow FfCommon.h.

#include <string>

#include "media/FfOwners.h"

// Decodes the first video frame of `path` into `first` and, when `last` is
// given, the last one into `last` (either may be null, not both). A file
// without a video stream gives AVERROR_STREAM_NOT_FOUND; a file without any
// frame AVERROR_EOF. The destinations are replaced only on success.
int FfGrabFirstLastFrames(const std::string& path, AVFrame* first, AVFrame* last);
FfFramePtr FfGrabFirstFrame(const std::string& path);

// Encodes `frame` into a new file at `path` with the encoder the name implies.
int FfSaveFrameImage(const AVFrame* frame, const std::string& path);

// The filter chain that turns a picture tagged with an EXIF orientation
// upright; empty for 1 (already upright) and for unknown values.
std::string FfOrientationFilter(int orientation);
