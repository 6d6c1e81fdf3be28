#include "platform/kit/render/CImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "platform/kit/render/CPngReader.h"
#include "platform/win/ReadWholeFile.h"
#include "platform/win/UnicodeCodec.h"

// FFmpeg decodes here rather than gdk-pixbuf: the program has its libraries anyway,
// and gdk-pixbuf's GIF loader rewrites frame delays (0 becomes 100 ms, anything
// under 20 ms becomes 20 ms), while callers need the delays as the file stores
// them (a stored 0 means "the player's default"). The common PNGs (the kit's own
// images among them) are read with libpng, to the same pixels, so that showing
// them does not load FFmpeg's libraries (see CPngReader).

namespace SOUI {

namespace {

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct InputClose {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
// The custom I/O context and its buffer (the buffer may have been replaced by FFmpeg).
struct IoFree {
    void operator()(AVIOContext* io) const {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct DictFree {
    void operator()(AVDictionary* dict) const { av_dict_free(&dict); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;
using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;
using IoPtr = std::unique_ptr<AVIOContext, IoFree>;

// Bytes read by the demuxer through custom I/O.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int wanted) {
    auto* reader = static_cast<MemoryReader*>(opaque);
    const size_t left = reader->size - reader->pos;
    if (left == 0)
        return AVERROR_EOF;
    const size_t n = std::min(left, size_t(wanted));
    std::memcpy(buffer, reader->data + reader->pos, n);
    reader->pos += n;
    return int(n);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(opaque);
    if (whence == AVSEEK_SIZE)
        return int64_t(reader->size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = int64_t(reader->pos);
        break;
    case SEEK_END:
        base = int64_t(reader->size);
        break;
    default:
        return AVERROR(EINVAL);
    }
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(reader->size))
        return AVERROR(EINVAL);
    reader->pos = size_t(target);
    return target;
}

CodecPtr OpenDecoder(AVCodecID id, const AVCodecParameters* parameters) {
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return nullptr;
    if (parameters && avcodec_parameters_to_context(context.get(), parameters) < 0)
        return nullptr;
    // No decoder threads: decoding runs on the caller's thread only. Pictures over
    // the bitmap's limit are refused by the decoder before it allocates them.
    context->thread_count = 1;
    context->max_pixels = CKitBitmap::kMaxPixels;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

// The full-range ("J") YUV formats are deprecated names for ordinary YUV
// with full range; swscale warns about them unless told the range itself.
AVPixelFormat PlainFormat(AVPixelFormat format, bool* fullRange) {
    *fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        *fullRange = false;
        return format;
    }
}

enum class ZeroAlpha { Transparent, Opaque };

// A decoded picture as a premultiplied kit bitmap. With ZeroAlpha::Opaque a
// picture whose every alpha is 0 is taken as one without alpha: 32-bit BMPs
// mostly leave the fourth byte 0, and Windows shows them opaque.
BitmapPtr FrameToBitmap(const AVFrame* frame, ZeroAlpha zeroAlpha = ZeroAlpha::Transparent) {
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0 || width > CKitBitmap::kMaxSide || height > CKitBitmap::kMaxSide ||
        int64_t(width) * height > CKitBitmap::kMaxPixels)
        return nullptr;
    bool fullRange = false;
    const AVPixelFormat format = PlainFormat(AVPixelFormat(frame->format), &fullRange);
    ScalerPtr scaler(
        sws_getContext(width, height, format, width, height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler)
        return nullptr;
    if (fullRange) {
        int* inTable = nullptr;
        int* outTable = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler.get(), &inTable, &srcRange, &outTable, &dstRange, &brightness, &contrast,
                                     &saturation) >= 0)
            sws_setColorspaceDetails(scaler.get(), inTable, 1, outTable, dstRange, brightness, contrast, saturation);
    }
    // BGRA bytes are 0xAARRGGBB pixels on a little-endian machine, straight alpha.
    // The scaler writes whole vector blocks past the last pixel of a line, so it
    // writes into a frame that FFmpeg allocated with its own alignment and padding;
    // the bitmap copies the pixels out.
    FramePtr straight(av_frame_alloc());
    if (!straight)
        return nullptr;
    straight->width = width;
    straight->height = height;
    straight->format = AV_PIX_FMT_BGRA;
    if (av_frame_get_buffer(straight.get(), 0) < 0)
        return nullptr;
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, height, straight->data, straight->linesize) != height)
        return nullptr;
    uint8_t* const bits = straight->data[0];
    const int stride = straight->linesize[0];
    if (zeroAlpha == ZeroAlpha::Opaque) {
        bool anyAlpha = false;
        for (int y = 0; y < height && !anyAlpha; ++y)
            for (int x = 0; x < width && !anyAlpha; ++x)
                anyAlpha = bits[size_t(y) * stride + size_t(x) * 4 + 3] != 0;
        if (!anyAlpha)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    bits[size_t(y) * stride + size_t(x) * 4 + 3] = 0xFF;
    }
    return CKitBitmap::CreateFromStraightBits(bits, width, height, stride);
}

// PNG, JPEG and BMP: the whole file is one packet for the image decoder.
BitmapPtr DecodeStill(AVCodecID id, const void* data, size_t size) {
    if (size > size_t(INT_MAX) - AV_INPUT_BUFFER_PADDING_SIZE)
        return nullptr;
    CodecPtr context = OpenDecoder(id, nullptr);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!context || !packet || !frame || av_new_packet(packet.get(), int(size)) < 0)
        return nullptr;
    std::memcpy(packet->data, data, size);
    if (avcodec_send_packet(context.get(), packet.get()) < 0)
        return nullptr;
    avcodec_send_packet(context.get(), nullptr);
    if (avcodec_receive_frame(context.get(), frame.get()) < 0)
        return nullptr;
    return FrameToBitmap(frame.get(), id == AV_CODEC_ID_BMP ? ZeroAlpha::Opaque : ZeroAlpha::Transparent);
}

// The delay of each image of a GIF in file order, from its graphic control
// extensions (0 for an image without one). Read here because libavformat
// replaces a stored delay of 0 by a duration of its own.
std::vector<int> ReadGifDelays(const uint8_t* p, size_t n) {
    std::vector<int> delays;
    if (n < 13)
        return delays;
    size_t pos = 13;
    if (p[10] & 0x80)
        pos += 3 * (size_t(1) << ((p[10] & 7) + 1));
    auto skipSubBlocks = [&] {
        while (pos < n) {
            const size_t size = p[pos++];
            if (size == 0)
                return;
            pos += size;
        }
    };
    int pending = 0;
    while (pos < n) {
        const uint8_t block = p[pos++];
        if (block == 0x21 && pos < n) {
            const uint8_t label = p[pos++];
            if (label == 0xF9 && pos + 4 < n && p[pos] >= 4)
                pending = p[pos + 2] | p[pos + 3] << 8;
            skipSubBlocks();
        } else if (block == 0x2C && pos + 9 <= n) {
            const uint8_t packed = p[pos + 8];
            pos += 9;
            if (packed & 0x80)
                pos += 3 * (size_t(1) << ((packed & 7) + 1));
            ++pos;  // LZW minimum code size
            skipSubBlocks();
            delays.push_back(pending);
            pending = 0;
        } else {
            break;  // the trailer, or damage
        }
    }
    return delays;
}

// Every frame of a GIF, through the GIF demuxer (which splits the frames) and
// decoder (which composes each frame on the canvas).
std::vector<CImageFrame> DecodeGif(const void* data, size_t size) {
    std::vector<CImageFrame> frames;
    const std::vector<int> delays = ReadGifDelays(static_cast<const uint8_t*>(data), size);
    MemoryReader reader{static_cast<const uint8_t*>(data), size};
    constexpr int kIoBufferBytes = 64 * 1024;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (!ioBuffer)
        return frames;
    IoPtr io(avio_alloc_context(ioBuffer, kIoBufferBytes, 0, &reader, ReadMemory, nullptr, SeekMemory));
    if (!io) {
        av_free(ioBuffer);
        return frames;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return frames;
    raw->pb = io.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The demuxer must not loop back to the start.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "ignore_loop", "1", 0);
    std::unique_ptr<AVDictionary, DictFree> optionsOwner;
    const int opened = avformat_open_input(&raw, nullptr, av_find_input_format("gif"), &options);
    optionsOwner.reset(options);
    if (opened < 0)
        return frames;  // avformat_open_input freed the context
    InputPtr input(raw);
    if (input->nb_streams < 1)
        return frames;
    const AVStream* stream = input->streams[0];
    CodecPtr context = OpenDecoder(AV_CODEC_ID_GIF, stream->codecpar);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!context || !packet || !frame)
        return frames;
    int64_t pixels = 0;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const bool sent = packet->stream_index == 0 && avcodec_send_packet(context.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!sent)
            break;
        while (avcodec_receive_frame(context.get(), frame.get()) >= 0) {
            pixels += int64_t(frame->width) * frame->height;
            if (pixels > CImageDecoder::kMaxAnimationPixels)
                return frames;
            BitmapPtr bitmap = FrameToBitmap(frame.get());
            av_frame_unref(frame.get());
            if (!bitmap)
                return frames;
            const size_t index = frames.size();
            frames.push_back({std::move(bitmap), index < delays.size() ? delays[index] : 0});
        }
    }
    return frames;
}

}  // namespace

CImageDecoder::Format CImageDecoder::Sniff(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b)
        return Format::Unknown;
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return Format::Jpeg;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return Format::Gif;
    if (size >= 14 && b[0] == 'B' && b[1] == 'M')
        return Format::Bmp;
    return Format::Unknown;
}

BitmapPtr CImageDecoder::Decode(const void* data, size_t size) {
    if (Sniff(data, size) == Format::Png)
        if (BitmapPtr bitmap = CPngReader::Read(data, size))
            return bitmap;
    return DecodeWithFfmpeg(data, size);
}

BitmapPtr CImageDecoder::DecodeWithFfmpeg(const void* data, size_t size) {
    switch (Sniff(data, size)) {
    case Format::Png:
        return DecodeStill(AV_CODEC_ID_PNG, data, size);
    case Format::Jpeg:
        return DecodeStill(AV_CODEC_ID_MJPEG, data, size);
    case Format::Bmp:
        return DecodeStill(AV_CODEC_ID_BMP, data, size);
    case Format::Gif: {
        std::vector<CImageFrame> frames = DecodeGif(data, size);
        return frames.empty() ? nullptr : frames.front().bitmap;
    }
    case Format::Unknown:
        break;
    }
    return nullptr;
}

BitmapPtr CImageDecoder::DecodeFile(const std::string& utf8Path) {
    std::string bytes;
    if (!ReadWholeFile(utf8Path, bytes, kMaxFileBytes))
        return nullptr;
    return Decode(bytes.data(), bytes.size());
}

BitmapPtr CImageDecoder::DecodeFile(const std::wstring& path) { return DecodeFile(platform::WideToUtf8(path)); }

std::vector<CImageFrame> CImageDecoder::DecodeFrames(const void* data, size_t size) {
    if (Sniff(data, size) == Format::Gif)
        return DecodeGif(data, size);
    std::vector<CImageFrame> frames;
    if (BitmapPtr still = Decode(data, size))
        frames.push_back({std::move(still), 0});
    return frames;
}

std::vector<CImageFrame> CImageDecoder::DecodeFramesFile(const std::string& utf8Path) {
    std::string bytes;
    if (!ReadWholeFile(utf8Path, bytes, kMaxFileBytes))
        return {};
    return DecodeFrames(bytes.data(), bytes.size());
}

std::vector<CImageFrame> CImageDecoder::DecodeFramesFile(const std::wstring& path) {
    return DecodeFramesFile(platform::WideToUtf8(path));
}

}  // namespace SOUI
