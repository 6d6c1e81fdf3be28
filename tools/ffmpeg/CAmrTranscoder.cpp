#include "tools/ffmpeg/CAmrTranscoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}
#include <opencore-amrnb/interf_enc.h>

#include "media/FfCodec.h"
#include "media/FfCommon.h"
#include "media/FfFormat.h"
#include "media/FfFrameConvert.h"
#include "media/FfOwners.h"
#include "platform/win/UniqueFd.h"

namespace {

constexpr int kAmrRate = 8000;
constexpr int kAmrFrameSamples = 160;  // 20 ms at 8000 Hz
constexpr char kAmrMagic[] = "#!AMR\n";
// Rounds of silence fed after the input; the first few already carry the
// longest filter past its last sample.
constexpr int kMaxPadRounds = 64;

struct EncoderCloser {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};

// Collects 8000 Hz samples into 20 ms frames and writes each encoded frame.
class AmrWriter {
public:
    AmrWriter(int fd, void* encoder) : m_fd(fd), m_encoder(encoder) {}

    bool WriteMagic() { return WriteAll(kAmrMagic, sizeof(kAmrMagic) - 1); }

    bool Push(const std::int16_t* samples, int count) {
        m_samples += count;
        for (int i = 0; i < count; ++i) {
            m_frame[m_filled++] = samples[i];
            if (m_filled == kAmrFrameSamples && !EncodeFrame())
                return false;
        }
        return true;
    }

    // Encodes what is left, padded with silence.
    bool Finish() {
        if (m_filled == 0)
            return true;
        while (m_filled < kAmrFrameSamples)
            m_frame[m_filled++] = 0;
        return EncodeFrame();
    }

    // Samples handed to Push so far.
    long long GetSampleCount() const { return m_samples; }

private:
    bool EncodeFrame() {
        unsigned char out[64];
        int bytes = Encoder_Interface_Encode(m_encoder, MR122, m_frame, out, 0);
        m_filled = 0;
        return bytes > 0 && WriteAll(out, static_cast<std::size_t>(bytes));
    }

    bool WriteAll(const void* data, std::size_t size) {
        const auto* p = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    int m_fd;
    void* m_encoder;
    short m_frame[kAmrFrameSamples] = {};
    int m_filled = 0;
    long long m_samples = 0;
};

// Bytes of one sample of every channel for a raw PCM decoder; 0 for others.
int RawFrameBytes(const AVCodecContext* decoder) {
    const int bits = av_get_bits_per_sample(decoder->codec_id);
    return bits > 0 && bits % 8 == 0 ? bits / 8 * decoder->ch_layout.nb_channels : 0;
}

}  // namespace

bool CAmrTranscoder::Fail(const std::string& text) {
    m_error = text;
    return false;
}

bool CAmrTranscoder::Run(const Input& input, const std::string& targetPath, bool overwrite) {
    // Demuxer options: the raw PCM demuxers need the rate and the layout.
    // FfOpenInput opens local files only, so a "path" never reaches the network.
    AVDictionary* rawOptions = nullptr;
    if (input.sampleRate > 0)
        av_dict_set_int(&rawOptions, "sample_rate", input.sampleRate, 0);
    if (input.channels > 0) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, input.channels);
        char text[64] = {};
        av_channel_layout_describe(&layout, text, sizeof(text));
        av_dict_set(&rawOptions, "ch_layout", text, 0);
        av_channel_layout_uninit(&layout);
    }
    FfDictionaryPtr options(rawOptions);

    const AVInputFormat* format = nullptr;
    if (!input.format.empty()) {
        format = av_find_input_format(input.format.c_str());
        if (!format)
            return Fail("unknown input format " + input.format);
    }
    FfInputPtr demuxer = FfOpenInput(input.path, format, options.get());
    if (!demuxer)
        return Fail("cannot open " + input.path);
    int rc = 0;
    if ((rc = FfFindStreamInfo(demuxer.get())) < 0) {
        return Fail("cannot read stream information: " + FfErrorText(rc));
    }
    const int streamIndex = av_find_best_stream(demuxer.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        return Fail("no audio stream: " + FfErrorText(streamIndex));
    AVStream* stream = demuxer->streams[streamIndex];

    const AVCodec* codec = input.decoder.empty() ? avcodec_find_decoder(stream->codecpar->codec_id)
                                                 : avcodec_find_decoder_by_name(input.decoder.c_str());
    if (!codec)
        return Fail("no decoder for the input");
    FfCodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return Fail("out of memory");
    if ((rc = avcodec_parameters_to_context(decoder.get(), stream->codecpar)) < 0) {
        return Fail("cannot open the decoder: " + FfErrorText(rc));
    }
    // A forced decoder reads the stream's bytes its own way (the runners name
    // the big-endian raw demuxer with the little-endian PCM decoder).
    decoder->codec_id = codec->id;
    if ((rc = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        return Fail("cannot open the decoder: " + FfErrorText(rc));
    }

    SwrContext* rawSwr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    rc = swr_alloc_set_opts2(&rawSwr, &mono, AV_SAMPLE_FMT_S16, kAmrRate, &decoder->ch_layout, decoder->sample_fmt,
                             decoder->sample_rate, 0, nullptr);
    FfResamplerPtr swr(rawSwr);
    if (rc < 0 || (rc = swr_init(swr.get())) < 0)
        return Fail("cannot set up resampling: " + FfErrorText(rc));

    std::unique_ptr<void, EncoderCloser> encoder(Encoder_Interface_init(0));
    if (!encoder)
        return Fail("cannot start the AMR-NB encoder");

    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    CUniqueFd target(::open(targetPath.c_str(), flags, 0644));
    if (!target.IsValid())
        return Fail("cannot create " + targetPath + ": " + std::strerror(errno));

    AmrWriter writer(target.Get(), encoder.get());
    // Raw PCM of odd length ends in half a sample, which the PCM decoders refuse
    // as a whole packet: like every other target, the half sample is dropped.
    const int rawFrameBytes = RawFrameBytes(decoder.get());
    // The resampler writes into a buffer of FFmpeg's own alignment and padding,
    // grown when a frame needs more room.
    FfBufferPtr resampled;
    int resampledCapacity = 0;  // samples
    long long inputSamples = 0;
    // Resamples a frame and writes what comes out, up to `limit` samples in
    // all when it is not negative.
    auto convert = [&](const AVFrame* frame, long long limit) -> bool {
        const int room = swr_get_out_samples(swr.get(), frame->nb_samples);
        if (room < 0 || room == INT_MAX)
            return false;
        if (room + 1 > resampledCapacity) {
            std::uint8_t* grown = nullptr;
            if (av_samples_alloc(&grown, nullptr, 1, room + 1, AV_SAMPLE_FMT_S16, 0) < 0)
                return false;
            resampled.reset(grown);
            resampledCapacity = room + 1;
        }
        std::uint8_t* out = resampled.get();
        int got = swr_convert(swr.get(), &out, resampledCapacity,
                              const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0)
            return false;
        if (limit >= 0)
            got = static_cast<int>(std::min<long long>(got, limit - writer.GetSampleCount()));
        return writer.Push(reinterpret_cast<const std::int16_t*>(resampled.get()), got);
    };
    // The resampler holds back half its filter's length of input, and its
    // flush gives nothing for an input shorter than that. Silence after the
    // input carries the filter past the last sample; what the silence itself
    // yields beyond the input's length is not written.
    auto drain = [&]() -> bool {
        const long long wanted = av_rescale_rnd(inputSamples, kAmrRate, decoder->sample_rate, AV_ROUND_UP);
        const int padSamples = std::max(64, decoder->sample_rate / 50);
        FfFramePtr silence;
        for (int round = 0; writer.GetSampleCount() < wanted && round < kMaxPadRounds; ++round) {
            if (!silence)
                silence = FfMakeSilentFrame(decoder->ch_layout.nb_channels, decoder->sample_rate, decoder->sample_fmt,
                                            padSamples);
            if (!silence || !convert(silence.get(), wanted))
                return false;
        }
        return writer.GetSampleCount() >= wanted;
    };

    // A frame that cannot be resampled or written stops the decoding.
    constexpr int kNotWritten = AVERROR_EXTERNAL;
    const FfFrameHandler onFrame = [&](AVFrame* decoded) {
        inputSamples += decoded->nb_samples;
        return convert(decoded, -1) ? 0 : kNotWritten;
    };
    FfPacketPtr packet = FfAllocPacket();
    bool ok = packet && writer.WriteMagic();
    while (ok) {
        rc = av_read_frame(demuxer.get(), packet.get());
        if (rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            ok = Fail("cannot read the input: " + FfErrorText(rc));
            break;
        }
        if (rawFrameBytes > 0)
            av_shrink_packet(packet.get(), packet->size - packet->size % rawFrameBytes);
        if (packet->stream_index == streamIndex && packet->size > 0) {
            rc = FfDecodePacket(decoder.get(), packet.get(), onFrame);
            if (rc == kNotWritten) {
                ok = Fail("cannot decode the input");
            } else if (rc < 0) {
                ok = Fail("cannot decode the input: " + FfErrorText(rc));
            }
        }
        av_packet_unref(packet.get());
    }
    if (ok) {
        ok = FfDecodePacket(decoder.get(), nullptr, onFrame) == AVERROR_EOF && drain() && writer.Finish();
        if (!ok && m_error.empty())
            m_error = "cannot encode the output";
        // A header without a single frame is no audio file.
        if (ok && writer.GetSampleCount() == 0)
            ok = Fail("no audio in the input " + input.path);
    } else if (m_error.empty()) {
        m_error = "cannot write " + targetPath;
    }
    if (::close(target.Release()) != 0 && ok) {
        ok = Fail("cannot write " + targetPath + ": " + std::strerror(errno));
    }
    if (!ok)
        ::unlink(targetPath.c_str());
    return ok;
}
