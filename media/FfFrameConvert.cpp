/*
 * Converts video frames with libswscale (pixel format, size), resamples audio frames with
 * libswresample, computes even-sided picture sizes, and builds silent and single-colour frames.
 * Each converter fills a locally owned frame, copies the source's pts, packet dts and packet
 * duration into it, and hands it to the caller's destination only at the end. A failure therefore
 * leaves the destination as it was. When nothing needs changing, a new reference to the source is
 * handed over instead. Scalers and resamplers are made per call and freed on return, so calls
 * share no state. Colour frames come from running a filter-graph description.
 */
#include "media/FfFrameConvert.h"

#include <algorithm>
#include <climits>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include "media/FfCommon.h"
#include "media/FfFilterGraph.h"
#include "media/FfVideoFilters.h"

namespace {

// The side rounded down to an even number of pixels.
int EvenSide(double side) {
    // The cast truncates toward zero, and an odd result drops by one: 101.7 gives 101, then 100.
    int whole = static_cast<int>(side);
    return whole % 2 ? whole - 1 : whole;
}

void Store(int* address, int value) {
    if (address)
        *address = value;
}

// Only these three time fields travel; other frame properties, such as side data, are not copied.
void CarryTimeStamps(AVFrame* target, const AVFrame* source) {
    target->pts = source->pts;
    target->pkt_dts = source->pkt_dts;
    target->pkt_duration = source->pkt_duration;
}

enum class PictureType { Keep, Reset };

int ScaleInto(const AVFrame* source, AVFrame* destination, int width, int height, AVPixelFormat pixelFormat,
              PictureType pictureType) {
    FfFramePtr scaled = FfAllocFrame();
    if (!scaled)
        return AVERROR(ENOMEM);
    scaled->width = width;
    scaled->height = height;
    scaled->format = pixelFormat;
    // With Reset the new frame keeps its unset picture type, so a resized picture does not claim
    // the source's type.
    if (pictureType == PictureType::Keep)
        scaled->pict_type = source->pict_type;
    CarryTimeStamps(scaled.get(), source);
    int rc = av_frame_get_buffer(scaled.get(), 0);
    if (rc < 0)
        return rc;
    // Area averaging keeps detail when shrinking; bicubic is smoother when growing.
    const int flags = source->width < width ? SWS_BICUBIC : SWS_AREA;
    FfScalerPtr scaler(sws_getContext(source->width, source->height, static_cast<AVPixelFormat>(source->format), width,
                                      height, pixelFormat, flags, nullptr, nullptr, nullptr));
    if (!scaler)
        return AVERROR(EINVAL);
    // sws_scale returns the number of output rows written, so 0 means nothing came out; that case
    // is treated as an error below.
    rc = sws_scale(scaler.get(), source->data, source->linesize, 0, source->height, scaled->data, scaled->linesize);
    if (rc < 0)
        return rc;
    if (rc == 0)
        return AVERROR_EXTERNAL;
    FfHandOver(destination, scaled.get());
    return 0;
}

// Rounds of silence fed after a short source; the first few already carry the
// longest filter past its last sample.
constexpr int kMaxPadRounds = 64;

// Output sample pointers `offset` samples into `frame`.
std::vector<uint8_t*> SamplePointers(AVFrame* frame, int offset) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    // Planar audio gets one pointer per channel, each moved on by bytes-per-sample × offset.
    // Interleaved audio gets a single pointer moved on by that amount times the channel count, for
    // example 2 × 2 × 100 = 400 bytes for stereo 16-bit at offset 100.
    const int step = av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    std::vector<uint8_t*> pointers(planar ? channels : 1);
    for (size_t i = 0; i < pointers.size(); ++i)
        pointers[i] = frame->extended_data[i] + static_cast<size_t>(offset) * step;
    return pointers;
}

}  // namespace

int FfCheckVideoFrames(const AVFrame* source, const AVFrame* destination) {
    if (!source || !destination)
        return AVERROR(EINVAL);
    // A frame counts as audio when it has samples and either a channel count or a channel mask.
    if (source->nb_samples > 0 && (source->ch_layout.nb_channels > 0 || source->ch_layout.u.mask != 0))
        return AVERROR_INVALIDDATA;
    return 0;
}

int FfConvertPixelFormat(const AVFrame* source, AVFrame* destination, AVPixelFormat pixelFormat) {
    int rc = FfCheckVideoFrames(source, destination);
    if (rc < 0)
        return rc;
    // An identical format needs no scaler; the destination gets a new reference to the same
    // buffers.
    if (source->format == pixelFormat)
        return FfHandOverReference(destination, source);
    return ScaleInto(source, destination, source->width, source->height, pixelFormat, PictureType::Keep);
}

int FfScaleFrame(const AVFrame* source, AVFrame* destination, int width, int height) {
    int rc = FfCheckVideoFrames(source, destination);
    if (rc < 0)
        return rc;
    return ScaleInto(source, destination, width, height, static_cast<AVPixelFormat>(source->format),
                     PictureType::Reset);
}

int FfScaleFrameToFit(const AVFrame* source, AVFrame* destination, int boxWidth, int boxHeight) {
    int rc = FfCheckVideoFrames(source, destination);
    if (rc < 0)
        return rc;
    int width = 0;
    int height = 0;
    FfFitInside(source->width, source->height, boxWidth, boxHeight, &width, &height);
    return ScaleInto(source, destination, width, height, static_cast<AVPixelFormat>(source->format),
                     PictureType::Reset);
}

int FfResampleAudioFrame(const AVFrame* source, AVFrame* destination, int channels, int sampleRate,
                         AVSampleFormat sampleFormat) {
    if (!source || !destination)
        return AVERROR(EINVAL);
    if (source->nb_samples <= 0 || source->ch_layout.nb_channels <= 0)
        return AVERROR_INVALIDDATA;
    if (channels <= 0 || sampleRate <= 0 || source->sample_rate <= 0)
        return AVERROR(EINVAL);
    // Only the channel count is compared, not the order, so a layout of the same count that is
    // ordered differently is passed through unchanged.
    if (source->ch_layout.nb_channels == channels && source->sample_rate == sampleRate &&
        source->format == sampleFormat) {
        int rc = FfHandOverReference(destination, source);
        return rc < 0 ? rc : source->nb_samples;
    }

    // A source whose channels are in no known order is read in the default
    // order for its count (a default layout holds no allocation to free).
    AVChannelLayout defaultLayout{};
    const AVChannelLayout* sourceLayout = &source->ch_layout;
    if (source->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&defaultLayout, source->ch_layout.nb_channels);
        sourceLayout = &defaultLayout;
    }
    FfFramePtr resampled = FfAllocFrame();
    if (!resampled)
        return AVERROR(ENOMEM);
    // The output always gets the default layout for its channel count.
    av_channel_layout_default(&resampled->ch_layout, channels);
    resampled->format = sampleFormat;
    resampled->sample_rate = sampleRate;
    CarryTimeStamps(resampled.get(), source);
    SwrContext* created = nullptr;
    // The layouts are only copied; this FFmpeg declares them without const.
    int rc = swr_alloc_set_opts2(&created, &resampled->ch_layout, sampleFormat, sampleRate,
                                 const_cast<AVChannelLayout*>(sourceLayout),
                                 static_cast<AVSampleFormat>(source->format), source->sample_rate, 0, nullptr);
    FfResamplerPtr resampler(created);
    if (rc < 0 || !resampler)
        return AVERROR(EINVAL);
    rc = swr_init(resampler.get());
    if (rc < 0)
        return rc;

    // One output sample for every started output period of the source's
    // length, and room for what the resampler may give beyond it.
    const int64_t expected = av_rescale_rnd(source->nb_samples, sampleRate, source->sample_rate, AV_ROUND_UP);
    const int64_t room = std::max<int64_t>(expected, swr_get_out_samples(resampler.get(), source->nb_samples)) + 16;
    // Sample counts in AVFrame and swr_convert are int, so a larger buffer cannot be described.
    if (room > INT_MAX)
        return AVERROR(EINVAL);
    const int capacity = static_cast<int>(room);
    resampled->nb_samples = capacity;
    rc = av_frame_get_buffer(resampled.get(), 0);
    if (rc < 0)
        return rc;

    // swr_convert returns how many samples it wrote and keeps the rest of the input buffered
    // inside the resampler.
    int produced = swr_convert(resampler.get(), resampled->extended_data, capacity,
                               const_cast<const uint8_t**>(source->extended_data), source->nb_samples);
    if (produced < 0)
        return produced;
    // The resampler holds back half its filter's length of input, and its flush
    // gives nothing for a source shorter than that, so a short frame would come
    // out empty. Silence after the source carries the filter past the source's
    // last sample; what the silence itself yields beyond the expected count is
    // dropped.
    const int padSamples = std::max(64, source->sample_rate / 50);
    FfFramePtr silence;
    // The silence frame is made once and reused. Each round appends after the samples already
    // produced and stops as soon as the expected count is reached, or after kMaxPadRounds rounds.
    for (int round = 0; produced < expected && round < kMaxPadRounds; ++round) {
        if (!silence) {
            silence = FfMakeSilentFrame(source->ch_layout.nb_channels, source->sample_rate,
                                        static_cast<AVSampleFormat>(source->format), padSamples);
            if (!silence)
                return AVERROR(ENOMEM);
        }
        std::vector<uint8_t*> tail = SamplePointers(resampled.get(), produced);
        const int padded = swr_convert(resampler.get(), tail.data(), capacity - produced,
                                       const_cast<const uint8_t**>(silence->extended_data), padSamples);
        if (padded < 0)
            return padded;
        produced += padded;
    }
    // Still short after every round: returned as AVERROR_BUG rather than handing over a short
    // frame.
    if (produced < expected)
        return AVERROR_BUG;
    // Cutting to `expected` drops any samples that came from the padding silence.
    produced = static_cast<int>(expected);
    // The buffer stays larger; the frame claims only what was written.
    resampled->nb_samples = produced;
    FfHandOver(destination, resampled.get());
    return produced;
}

void FfFitInside(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width, int* height) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        Store(width, 0);
        Store(height, 0);
        return;
    }
    // The picture is first fitted to the box's width; if it is then too tall, it is fitted to the
    // height instead. Example: 1920x1080 in a 1280x1280 box gives 1280x720. 1080x1920 in a
    // 1280x720 box gives a height of 2275.5, which is too tall, so 720 high and 405 wide, made
    // even as 404.
    double fittedWidth = boxWidth;
    double fittedHeight = sourceHeight / (static_cast<double>(sourceWidth) / boxWidth);
    if (fittedHeight > boxHeight) {
        fittedHeight = boxHeight;
        fittedWidth = sourceWidth / (static_cast<double>(sourceHeight) / boxHeight);
    }
    Store(width, EvenSide(fittedWidth));
    Store(height, EvenSide(fittedHeight));
}

void FfFitLongSide(int sourceWidth, int sourceHeight, int length, int* width, int* height) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || length <= 0) {
        Store(width, 0);
        Store(height, 0);
        return;
    }
    // A square source takes the else branch, so both sides become `length` made even. Example:
    // 1920x1080 with length 1000 gives 1000x562, from 562.5.
    if (sourceWidth > sourceHeight) {
        Store(width, EvenSide(length));
        Store(height, EvenSide(sourceHeight / (static_cast<double>(sourceWidth) / length)));
    } else {
        Store(height, EvenSide(length));
        Store(width, EvenSide(sourceWidth / (static_cast<double>(sourceHeight) / length)));
    }
}

void FfDivideSize(int width, int height, int divisor, int* dividedWidth, int* dividedHeight) {
    if (divisor <= 0) {
        Store(dividedWidth, 0);
        Store(dividedHeight, 0);
        return;
    }
    // Example: 1920x1080 divided by 7 gives 274.28 and 154.28, stored as 274x154.
    Store(dividedWidth, EvenSide(static_cast<double>(width) / divisor));
    Store(dividedHeight, EvenSide(static_cast<double>(height) / divisor));
}

void FfEvenSizeForRatio(int width, AVRational ratio, int* height, int* evenWidth) {
    // Without `evenWidth`, the odd width is used as given.
    if (evenWidth) {
        width = EvenSide(width);
        *evenWidth = width;
    }
    // A negative numerator or a denominator that is not positive gives height 0.
    if (ratio.den <= 0 || ratio.num < 0) {
        Store(height, 0);
        return;
    }
    // av_rescale rounds to the nearest integer, halves away from zero. Example: width 1001 with
    // `evenWidth` becomes 1000; at 9/16 that is 562.5, which rounds to 563, and 562 once made
    // even.
    Store(height, EvenSide(static_cast<double>(av_rescale(width, ratio.num, ratio.den))));
}

int FfFillSilence(AVFrame* destination, int channels, int sampleRate, AVSampleFormat sampleFormat, int samples) {
    if (!destination)
        return AVERROR(EINVAL);
    FfFramePtr silent = FfAllocFrame();
    if (!silent)
        return AVERROR(ENOMEM);
    silent->nb_samples = samples;
    av_channel_layout_default(&silent->ch_layout, channels);
    silent->format = sampleFormat;
    silent->sample_rate = sampleRate;
    int rc = av_frame_get_buffer(silent.get(), 0);
    if (rc < 0)
        return rc;
    // av_samples_set_silence writes the format's own silence value, which for unsigned 8-bit is
    // 0x80 rather than zero bytes.
    rc = av_samples_set_silence(silent->extended_data, 0, samples, channels, sampleFormat);
    if (rc < 0)
        return rc;
    FfHandOver(destination, silent.get());
    return 0;
}

FfFramePtr FfMakeSilentFrame(int channels, int sampleRate, AVSampleFormat sampleFormat, int samples) {
    FfFramePtr frame = FfAllocFrame();
    // Null on allocation failure or any failure while filling.
    if (!frame || FfFillSilence(frame.get(), channels, sampleRate, sampleFormat, samples) < 0)
        return nullptr;
    return frame;
}

std::string FfColorDescription(int width, int height, AVPixelFormat pixelFormat, const std::string& colour) {
    // An unknown format yields an empty name, which gives format=pix_fmts=''. FfFillColorFrame
    // rejects such formats before it builds the description.
    const char* formatName = av_get_pix_fmt_name(pixelFormat);
    return "color=size=" + std::to_string(width) + "x" + std::to_string(height) +
           ":color=" + FfQuoteFilterValue(colour.empty() ? "white" : colour) + ",format=pix_fmts='" +
           (formatName ? formatName : "") + "'";
}

int FfFillColorFrame(AVFrame* destination, int width, int height, AVPixelFormat pixelFormat,
                     const std::string& colour) {
    // Sizes and format are checked here because FfColorDescription accepts any values.
    if (!destination || !av_get_pix_fmt_name(pixelFormat) || width <= 0 || height <= 0)
        return AVERROR(EINVAL);
    return FfRunFrameGraph(FfColorDescription(width, height, pixelFormat, colour), {}, pixelFormat, destination);
}

FfFramePtr FfMakeColorFrame(int width, int height, AVPixelFormat pixelFormat, const std::string& colour) {
    FfFramePtr frame = FfAllocFrame();
    if (!frame || FfFillColorFrame(frame.get(), width, height, pixelFormat, colour) < 0)
        return nullptr;
    return frame;
}
