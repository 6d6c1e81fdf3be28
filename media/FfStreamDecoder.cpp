/*
 * Opens a media file, finds its stream of the requested kind and opens a decoder for it, building
 * everything in a local so out changes only after every step succeeded.
 */
#include "media/FfStreamDecoder.h"

#include "media/FfCodec.h"
#include "media/FfFormat.h"

int FfOpenStreamDecoder(const std::string& path, AVMediaType kind, FfStreamDecoder* out) {
    FfStreamDecoder opened;
    opened.input = FfOpenInput(path, nullptr, nullptr);
    if (!opened.input)
        return AVERROR(EINVAL);
    const int rc = FfFindStreamInfo(opened.input.get());
    if (rc < 0)
        return rc;
    opened.stream = FfFindStream(opened.input.get(), kind);
    if (!opened.stream)
        return AVERROR_STREAM_NOT_FOUND;
    opened.decoder = FfOpenDecoder(opened.stream->codecpar, nullptr);
    if (!opened.decoder)
        return AVERROR_DECODER_NOT_FOUND;
    // The decoder reads packet timestamps in the stream's time base.
    opened.decoder->pkt_timebase = opened.stream->time_base;
    *out = std::move(opened);
    return 0;
}
