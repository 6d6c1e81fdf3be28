/*
 * Builds small black-and-white test images with FFmpeg's own encoders. A GRAY8 checkerboard frame
 * is drawn first, then put into the requested pixel format: by hand for the one-byte and palette
 * formats, by swscale for the rest. The frame is sent through the encoder and drained, and its one
 * packet is returned, wrapped by the GIF muxer when the codec is GIF. Each failure along the way
 * yields an empty string or a null frame.
 */
#include "GeneratedPictures.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "media/FfOwners.h"

namespace heap_test {

namespace {

// The picture as one byte of grey per pixel, in a frame FFmpeg allocated.
FfFramePtr GreyPicture(int width, int height) {
    FfFramePtr grey = FfAllocFrame();
    grey->width = width;
    grey->height = height;
    grey->format = AV_PIX_FMT_GRAY8;
    // Alignment 0 lets FFmpeg choose the row padding, so pixels are addressed through linesize,
    // not width.
    if (av_frame_get_buffer(grey.get(), 0) < 0)
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey->data[0][y * grey->linesize[0] + x] = IsWhite(x, y) ? 0xFF : 0x00;
    return grey;
}

// The picture in `format`: a palette of black and white for PAL8 (which
// swscale does not write), the scaler's conversion of the grey picture for
// every other format.
FfFramePtr Picture(AVPixelFormat format, int width, int height) {
    FfFramePtr grey = GreyPicture(width, height);
    FfFramePtr picture = FfAllocFrame();
    if (!grey || !picture)
        return nullptr;
    picture->width = width;
    picture->height = height;
    picture->format = format;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return nullptr;
    // Formats of one byte per pixel hold white as every bit they use set (the
    // 4-bit ones use the low four); the scaler would dither them.
    const bool fourBits = format == AV_PIX_FMT_RGB4_BYTE || format == AV_PIX_FMT_BGR4_BYTE;
    if (fourBits || format == AV_PIX_FMT_RGB8 || format == AV_PIX_FMT_BGR8 || format == AV_PIX_FMT_GRAY8) {
        const uint8_t white = fourBits ? 0x0F : 0xFF;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->data[0][y * picture->linesize[0] + x] = IsWhite(x, y) ? white : 0x00;
        return picture;
    }
    if (format == AV_PIX_FMT_PAL8) {
        // For PAL8 the second plane is a table of 256 32-bit colours with alpha in the top byte.
        // Index 1 is opaque white and every other index opaque black, so the pixels store 0 or 1.
        auto* palette = reinterpret_cast<uint32_t*>(picture->data[1]);
        for (int i = 0; i < 256; ++i)
            palette[i] = i == 1 ? 0xFFFFFFFF : 0xFF000000;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->data[0][y * picture->linesize[0] + x] = IsWhite(x, y) ? 1 : 0;
        return picture;
    }
    // SWS_POINT with equal source and target sizes performs only the format conversion, taking
    // each pixel without filtering.
    FfScalerPtr scaler(
        sws_getContext(width, height, AV_PIX_FMT_GRAY8, width, height, format, SWS_POINT, nullptr, nullptr, nullptr));
    // sws_scale returns the number of output rows written, and anything short of height counts as
    // failure.
    if (!scaler ||
        sws_scale(scaler.get(), grey->data, grey->linesize, 0, height, picture->data, picture->linesize) != height)
        return nullptr;
    return picture;
}

// A GIF file around the encoder's one image, written by the GIF muxer.
std::string GifFile(const AVCodecContext* encoder, AVPacket* packet) {
    // The muxer writes into a dynamic memory buffer, not a file.
    AVFormatContext* created = nullptr;
    if (avformat_alloc_output_context2(&created, nullptr, "gif", nullptr) < 0)
        return {};
    // On an early return, the deleter closes and frees a still-open dynamic buffer before freeing
    // the context.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> muxer(created, [](AVFormatContext* context) {
        if (context->pb) {
            uint8_t* bytes = nullptr;
            avio_close_dyn_buf(context->pb, &bytes);
            av_free(bytes);
        }
        avformat_free_context(context);
    });
    AVStream* stream = avformat_new_stream(muxer.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return {};
    // Set before the header is written; the muxer may change it, which is why the packet is
    // rescaled below.
    stream->time_base = encoder->time_base;
    if (avio_open_dyn_buf(&muxer->pb) < 0 || avformat_write_header(muxer.get(), nullptr) < 0)
        return {};
    packet->stream_index = 0;
    // Moves the packet's timestamps from the encoder's time base into the one the muxer settled
    // on.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    if (av_write_frame(muxer.get(), packet) < 0 || av_write_trailer(muxer.get()) < 0)
        return {};
    uint8_t* bytes = nullptr;
    const int size = avio_close_dyn_buf(muxer->pb, &bytes);
    // Clearing pb after the buffer is closed keeps the deleter from closing it a second time.
    muxer->pb = nullptr;
    // A size of zero or less gives an empty string.
    std::string file = size > 0 ? std::string(reinterpret_cast<const char*>(bytes), size_t(size)) : std::string();
    av_free(bytes);
    return file;
}

}  // namespace

std::vector<AVPixelFormat> EncoderFormats(AVCodecID codec) {
    std::vector<AVPixelFormat> formats;
    const AVCodec* encoder = avcodec_find_encoder(codec);
    // The encoder's list ends with AV_PIX_FMT_NONE. An unknown codec, or one without a list, gives
    // an empty vector.
    for (const AVPixelFormat* f = encoder ? encoder->pix_fmts : nullptr; f && *f != AV_PIX_FMT_NONE; ++f)
        formats.push_back(*f);
    return formats;
}

std::string EncodePicture(AVCodecID codec, AVPixelFormat format, int width, int height) {
    const AVCodec* found = avcodec_find_encoder(codec);
    FfCodecContextPtr encoder(found ? avcodec_alloc_context3(found) : nullptr);
    FfFramePtr picture = Picture(format, width, height);
    FfPacketPtr packet = FfAllocPacket();
    if (!encoder || !picture || !packet)
        return {};
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = format;
    // Hundredths of a second; the only timestamp used is the pts of 0 below.
    encoder->time_base = {1, 100};
    // JPEG of limited-range YUV is not in the standard, but FFmpeg writes it.
    encoder->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    if (codec == AV_CODEC_ID_MJPEG) {
        // With QSCALE the encoder uses a fixed quantiser taken from global_quality, here 2 *
        // FF_QP2LAMBDA. The frame's own quality is set to the same value.
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 2;
        picture->quality = encoder->global_quality;
    }
    if (avcodec_open2(encoder.get(), found, nullptr) < 0)
        return {};
    picture->pts = 0;
    // Sending a null frame after the picture drains the encoder, so its single packet can be
    // received even from encoders that hold frames back.
    if (avcodec_send_frame(encoder.get(), picture.get()) < 0 || avcodec_send_frame(encoder.get(), nullptr) < 0 ||
        avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return {};
    if (codec == AV_CODEC_ID_GIF)
        return GifFile(encoder.get(), packet.get());
    // For the other codecs, the packet bytes are returned as the file itself.
    return std::string(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
}

}  // namespace heap_test
