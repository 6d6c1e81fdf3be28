/*
 * Wraps libavformat for reading local input containers, writing output containers, adding encoded
 * or copied streams, rescaling time stamps and choosing codecs from an output name. Every path
 * becomes a "file:" URL, and every open carries a protocol whitelist of "file" alone. Input goes
 * FfOpenInput, FfFindStreamInfo, FfFindStream, then FfReadPacket until AVERROR_EOF. Output goes
 * FfCreateOutput, one FfAddStream (or its audio or video form) per stream, FfWriteHeader,
 * FfWritePacket, then FfWriteTrailer; streams must exist before the header is written. Failures
 * come back as null or a negative AVERROR code.
 */
#include "media/FfFormat.h"

#include <sys/stat.h>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

#include "media/FfCodec.h"
#include "media/FfCommon.h"

namespace {

// Only local files: FFmpeg would otherwise read "http://...", "concat:..."
// and other protocol prefixes out of a file name.
constexpr char kFileProtocolOnly[] = "file";

// The prefix makes FFmpeg take the whole path, colons included, as a local name: "a:b.mp4" becomes
// "file:a:b.mp4" rather than a protocol "a".
std::string FileUrl(const std::string& path) { return "file:" + path; }

bool ExtensionListHas(const AVOutputFormat* format, const char* extension) {
    // The format's extensions are one comma-separated list; a format without a list never matches.
    return format->extensions && av_match_name(extension, format->extensions);
}

// Null when the name implies no codec or when no encoder for that codec is available.
const AVCodec* EncoderForOutput(const std::string& name, int kind) {
    AVCodecID codec = FfCodecForOutput(name, kind);
    return codec == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(codec);
}

// The parameters FfAddAudioStream and FfAddVideoStream start from. The
// encoder handed out is cleared first, so that it is null on every failure.
FfCodecParametersPtr NewStreamParameters(FfCodecContextPtr* encoder, AVMediaType kind, AVCodecID codec,
                                         int64_t bitRate) {
    if (encoder)
        encoder->reset();
    FfCodecParametersPtr parameters(avcodec_parameters_alloc());
    if (!parameters)
        return nullptr;
    parameters->codec_type = kind;
    parameters->codec_id = codec;
    parameters->bit_rate = bitRate;
    return parameters;
}

}  // namespace

FfInputPtr FfOpenInput(const std::string& path, const AVInputFormat* format, const AVDictionary* options,
                       const AVIOInterruptCB* interrupt) {
    // Only regular files: opening a named pipe blocks until a writer comes
    // (no interrupt reaches it) and a device can be read without end.
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    AVFormatContext* input = nullptr;
    // The context is allocated beforehand only to install the callback, so that
    // avformat_open_input itself can be interrupted; without a callback avformat_open_input
    // allocates the context itself.
    if (interrupt) {
        input = avformat_alloc_context();
        if (!input)
            return nullptr;
        input->interrupt_callback = *interrupt;
    }
    // The whitelist goes into the dictionary handed to the lambda, since `options` is const;
    // av_dict_set with flags 0 replaces any protocol_whitelist the caller passed.
    int rc = FfWithOptionsCopy(options, [&](AVDictionary** copy) {
        int set = av_dict_set(copy, "protocol_whitelist", kFileProtocolOnly, 0);
        if (set < 0)
            return set;
        // FFmpeg frees the container and nulls the pointer when this fails.
        return avformat_open_input(&input, FileUrl(path).c_str(), format, copy);
    });
    if (rc < 0)
        return nullptr;
    return FfInputPtr(input);
}

int FfFindStreamInfo(AVFormatContext* input) {
    if (!input)
        return AVERROR(EINVAL);
    return avformat_find_stream_info(input, nullptr);
}

AVStream* FfFindStream(AVFormatContext* input, int kind) {
    if (!input)
        return nullptr;
    // Streams are scanned in index order, so the lowest-index stream of that kind wins.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == kind)
            return input->streams[i];
    }
    return nullptr;
}

int FfReadPacket(AVFormatContext* input, AVPacket* packet) {
    if (!input || !packet)
        return AVERROR(EINVAL);
    // Reading into a fresh packet means that on any failure, AVERROR_EOF included, the caller's
    // packet keeps what it held.
    FfPacketPtr read = FfAllocPacket();
    if (!read)
        return AVERROR(ENOMEM);
    int rc = av_read_frame(input, read.get());
    if (rc >= 0)
        FfHandOver(packet, read.get());
    return rc;
}

FfOutputPtr FfCreateOutput(const std::string& path, const std::string& formatName, const AVOutputFormat* outputFormat) {
    // An empty path gives a null URL, so the container must come from `outputFormat` or
    // `formatName`.
    const std::string url = path.empty() ? std::string() : FileUrl(path);
    AVFormatContext* created = nullptr;
    // avformat_alloc_output_context2 prefers `outputFormat`, then the short name, then a guess
    // from the URL's extension.
    int rc = avformat_alloc_output_context2(&created, outputFormat, formatName.empty() ? nullptr : formatName.c_str(),
                                            url.empty() ? nullptr : url.c_str());
    if (rc < 0 || !created)
        return nullptr;
    FfOutputPtr output(created);
    // Muxers that open their files themselves (image sequences) are held to
    // the same protocol.
    if (av_opt_set(output.get(), "protocol_whitelist", kFileProtocolOnly, 0) < 0)
        return nullptr;
    // AVFMT_NOFILE muxers do their own I/O, so no pb is opened for them; the whitelist set above
    // still holds for them.
    if (output->oformat->flags & AVFMT_NOFILE)
        return output;
    AVDictionary* whitelist = nullptr;
    rc = av_dict_set(&whitelist, "protocol_whitelist", kFileProtocolOnly, 0);
    if (rc >= 0)
        rc = avio_open2(&output->pb, url.c_str(), AVIO_FLAG_WRITE, &output->interrupt_callback, &whitelist);
    av_dict_free(&whitelist);  // whatever the opening left in it
    if (rc < 0)
        return nullptr;
    return output;
}

int FfWriteHeader(AVFormatContext* output, const AVDictionary* options) {
    if (!output)
        return AVERROR(EINVAL);
    return FfWithOptionsCopy(options, [&](AVDictionary** copy) { return avformat_write_header(output, copy); });
}

int FfWriteTrailer(AVFormatContext* output) {
    if (!output)
        return AVERROR(EINVAL);
    return av_write_trailer(output);
}

int FfWritePacket(AVFormatContext* output, const AVPacket* packet) {
    if (!output)
        return AVERROR(EINVAL);
    FfPacketPtr reference;
    // av_interleaved_write_frame takes the packet's reference and blanks the packet, so a clone is
    // handed over instead of the caller's. A null packet passes null, which drains the
    // interleaving queue.
    if (packet) {
        reference.reset(av_packet_clone(packet));
        if (!reference)
            return AVERROR(ENOMEM);
    }
    // The muxer takes the reference's data; the packet object stays ours.
    return av_interleaved_write_frame(output, reference.get());
}

AVStream* FfAddStream(AVFormatContext* output, FfCodecContextPtr* encoder, const AVCodecParameters* parameters,
                      AVRational frameRate, AVRational timeBase, const AVDictionary* options) {
    // Cleared first so the handed-out encoder is null on every failure below.
    if (encoder)
        encoder->reset();
    if (!output || !parameters)
        return nullptr;
    const AVMediaType kind = parameters->codec_type;
    if (kind == AVMEDIA_TYPE_UNKNOWN)
        return nullptr;
    FfCodecContextPtr opened;
    if (kind == AVMEDIA_TYPE_VIDEO || kind == AVMEDIA_TYPE_AUDIO) {
        // Containers with AVFMT_GLOBALHEADER need codec extradata before any packet, which
        // AV_CODEC_FLAG_GLOBAL_HEADER makes the encoder provide.
        const int flags = (output->oformat->flags & AVFMT_GLOBALHEADER) ? AV_CODEC_FLAG_GLOBAL_HEADER : 0;
        opened = kind == AVMEDIA_TYPE_VIDEO ? FfOpenVideoEncoder(parameters, timeBase, frameRate, flags, options)
                                            : FfOpenAudioEncoder(parameters, timeBase, flags, options);
        if (!opened)
            return nullptr;
    }
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream)
        return nullptr;
    if (opened) {
        stream->avg_frame_rate = frameRate;
        stream->r_frame_rate = frameRate;
        // The stream takes the opened encoder's time base; packets from that encoder are in this
        // base until rescaled to the one the muxer settles on in FfWriteHeader.
        stream->time_base = opened->time_base;
        if (avcodec_parameters_from_context(stream->codecpar, opened.get()) < 0)
            return nullptr;
    } else {
        if (avcodec_parameters_copy(stream->codecpar, parameters) < 0)
            return nullptr;
        stream->time_base = timeBase;
    }
    // Handed out only once the stream is complete.
    if (encoder)
        *encoder = std::move(opened);
    return stream;
}

AVStream* FfAddAudioStream(AVFormatContext* output, FfCodecContextPtr* encoder, AVCodecID codec, uint64_t channelLayout,
                           AVSampleFormat sampleFormat, int sampleRate, int64_t bitRate, AVRational timeBase,
                           const AVDictionary* options) {
    FfCodecParametersPtr parameters = NewStreamParameters(encoder, AVMEDIA_TYPE_AUDIO, codec, bitRate);
    if (!parameters || av_channel_layout_from_mask(&parameters->ch_layout, channelLayout) < 0)
        return nullptr;
    parameters->format = sampleFormat;
    parameters->sample_rate = sampleRate;
    // Example: 44100 Hz gives 352800, then 352800 / 1600 = 220 (integer division), so 352000; any
    // rate of 8000 or less gives 64000.
    if (bitRate == 0 && codec == AV_CODEC_ID_WMAV2) {
        // WMA needs a rate to be given: 8 bits per sample, in steps of 1600.
        const int64_t rate = sampleRate <= 8000 ? 8000 : sampleRate;
        parameters->bit_rate = rate * 8 / 1600 * 1600;
    }
    // Audio has no frame rate, so 0/1 is passed.
    return FfAddStream(output, encoder, parameters.get(), AVRational{0, 1}, timeBase, options);
}

AVStream* FfAddVideoStream(AVFormatContext* output, FfCodecContextPtr* encoder, AVCodecID codec, int width, int height,
                           AVPixelFormat pixelFormat, int64_t bitRate, AVRational sampleAspect, AVRational frameRate,
                           AVRational timeBase, const AVDictionary* options) {
    FfCodecParametersPtr parameters = NewStreamParameters(encoder, AVMEDIA_TYPE_VIDEO, codec, bitRate);
    if (!parameters)
        return nullptr;
    parameters->width = width;
    parameters->height = height;
    parameters->format = pixelFormat;
    parameters->sample_aspect_ratio = sampleAspect;
    return FfAddStream(output, encoder, parameters.get(), frameRate, timeBase, options);
}

bool FfRescalePacketTs(AVPacket* packet, AVRational from, AVRational to) {
    if (!packet)
        return false;
    av_packet_rescale_ts(packet, from, to);
    return true;
}

bool FfRescaleFrameTs(AVFrame* frame, AVRational from, AVRational to) {
    if (!frame)
        return false;
    // AV_NOPTS_VALUE is kept as is; rescaling it would turn the marker into an ordinary-looking
    // number.
    if (frame->pts != AV_NOPTS_VALUE)
        frame->pts = av_rescale_q(frame->pts, from, to);
    if (frame->pkt_dts != AV_NOPTS_VALUE)
        frame->pkt_dts = av_rescale_q(frame->pkt_dts, from, to);
    if (frame->pkt_duration > 0)
        frame->pkt_duration = av_rescale_q(frame->pkt_duration, from, to);
    return true;
}

const AVOutputFormat* FfGuessOutputFormat(const std::string& name) {
    return av_guess_format(nullptr, name.c_str(), nullptr);
}

AVCodecID FfCodecForOutput(const std::string& name, int kind) {
    const AVOutputFormat* format = FfGuessOutputFormat(name);
    if (!format)
        return AV_CODEC_ID_NONE;
    // A few containers get a fixed codec, matched on the guessed format's extension list: AVI or
    // FLV get H.264, WMV gets MPEG-4, WebM gets VP8, and Matroska audio gets AAC. Everything else
    // uses the muxer's default from av_guess_codec.
    if (kind == AVMEDIA_TYPE_VIDEO) {
        if (ExtensionListHas(format, "avi") || ExtensionListHas(format, "flv"))
            return AV_CODEC_ID_H264;
        if (ExtensionListHas(format, "wmv"))
            return AV_CODEC_ID_MPEG4;
        if (ExtensionListHas(format, "webm"))
            return AV_CODEC_ID_VP8;
    } else if (kind == AVMEDIA_TYPE_AUDIO) {
        if (ExtensionListHas(format, "mkv"))
            return AV_CODEC_ID_AAC;
    }
    return av_guess_codec(format, nullptr, name.c_str(), nullptr, static_cast<AVMediaType>(kind));
}

int FfEncoderPixelFormat(const std::string& name) {
    const AVCodec* encoder = EncoderForOutput(name, AVMEDIA_TYPE_VIDEO);
    // The encoder's list ends with AV_PIX_FMT_NONE (-1), so an empty list also yields -1.
    return encoder && encoder->pix_fmts ? encoder->pix_fmts[0] : -1;
}

int FfEncoderSampleFormat(const std::string& name) {
    const AVCodec* encoder = EncoderForOutput(name, AVMEDIA_TYPE_AUDIO);
    return encoder && encoder->sample_fmts ? encoder->sample_fmts[0] : -1;
}
