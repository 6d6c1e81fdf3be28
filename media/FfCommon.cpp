/*
 * Implements the shared helpers: copying option dictionaries, building and reducing rationals,
 * turning error codes into text, and moving a finished result into a caller's frame or packet.
 */
#include "media/FfCommon.h"

#include <climits>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/rational.h>
}

int FfCopyDictionary(const AVDictionary* source, FfDictionaryPtr& copy) {
    // Cleared first, so a null source or a failed copy leaves `copy` empty.
    copy.reset();
    if (!source)
        return 0;
    AVDictionary* target = nullptr;
    // A failed copy can leave a partial dictionary behind, which is freed here.
    if (av_dict_copy(&target, source, 0) < 0) {
        av_dict_free(&target);
        return AVERROR(ENOMEM);
    }
    copy.reset(target);
    return 0;
}

AVRational FfMakeRational(int numerator, int denominator) { return AVRational{numerator, denominator}; }

AVRational FfReduceRational(int64_t numerator, int64_t denominator) {
    AVRational result{0, 1};
    // av_reduce divides by the common factor within INT_MAX: for example, 32000/2000 gives 16/1.
    av_reduce(&result.num, &result.den, numerator, denominator, INT_MAX);
    return result;
}

AVRational FfReduceRational(AVRational value) { return FfReduceRational(value.num, value.den); }

std::string FfErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void FfHandOver(AVFrame* destination, AVFrame* source) {
    // The old content is released first, because av_frame_move_ref overwrites the destination
    // without unreferencing it.
    av_frame_unref(destination);
    av_frame_move_ref(destination, source);
}

int FfHandOverReference(AVFrame* destination, const AVFrame* source) {
    FfFramePtr reference = FfAllocFrame();
    if (!reference)
        return AVERROR(ENOMEM);
    int rc = av_frame_ref(reference.get(), source);
    if (rc < 0)
        return rc;
    FfHandOver(destination, reference.get());
    return 0;
}

void FfHandOver(AVPacket* destination, AVPacket* source) {
    av_packet_unref(destination);
    av_packet_move_ref(destination, source);
}
