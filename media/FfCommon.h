#pragma once

// Small helpers shared by the media module's FFmpeg operations: option
// dictionaries, rationals, error texts and handing a result over to a
// caller's frame or packet.
//
// Result convention of every Ff operation: a status is 0 (or a non-negative
// count) on success and a negative FFmpeg error code on failure; an operation
// that creates an object returns its owner, null on any failure. No exception
// leaves an operation and every temporary is released on every path.

#include <cstdint>
#include <string>

#include "media/FfOwners.h"

// Copies `source` (may be null) into `copy`. 0, or -12 when the copy failed.
int FfCopyDictionary(const AVDictionary* source, FfDictionaryPtr& copy);

// Runs `call` (taking AVDictionary**) on a private copy of `options` (may be
// null), which is freed afterwards whatever the call left in it. Result: the
// call's, or -12 when the copy failed.
template <typename Call>
int FfWithOptionsCopy(const AVDictionary* options, Call call) {
    FfDictionaryPtr copy;
    if (FfCopyDictionary(options, copy) < 0)
        return AVERROR(ENOMEM);
    AVDictionary* dictionary = copy.release();
    int rc = call(&dictionary);
    copy.reset(dictionary);
    return rc;
}

AVRational FfMakeRational(int numerator, int denominator);
// The fraction reduced, both terms limited to the largest 32-bit signed value.
AVRational FfReduceRational(int64_t numerator, int64_t denominator);
AVRational FfReduceRational(AVRational value);

// The library's text for an error code (at most 63 characters).
std::string FfErrorText(int code);

// Replaces the content of `destination` by `source`'s (the source is left
// empty). Only called once an operation has fully succeeded, so that a
// caller's frame or packet is untouched on failure.
void FfHandOver(AVFrame* destination, AVFrame* source);
void FfHandOver(AVPacket* destination, AVPacket* source);
// Replaces the content of `destination` by a new reference to `source`'s
// data (nothing is copied; the source stays as it is). 0, or -12.
int FfHandOverReference(AVFrame* destination, const AVFrame* source);
