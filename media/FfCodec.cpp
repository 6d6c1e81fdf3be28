/*
 * Opens FFmpeg decoders and encoders, pushes packets and frames through them with the send/receive
 * loop, and regroups audio samples in a FIFO that records its own sample format and channel count.
 * OpenCodec serves both roles, and the public open functions differ only in the role and in the
 * time base, frame rate and flags they pass. FfDecodePacket and FfEncodeFrame each allocate one
 * scratch frame or packet that RunCodec reuses for every output. It unreferences that item after
 * each handler call. FfFifoWrite and FfFifoRead check the frame or FIFO before copying samples.
 */
#include "media/FfCodec.h"

#include <algorithm>

#include "media/FfCommon.h"

namespace {

enum class CodecRole { Decoder, Encoder };

FfCodecContextPtr OpenCodec(CodecRole role, const AVCodecParameters* parameters, AVRational timeBase,
                            AVRational frameRate, int extraFlags, const AVDictionary* options) {
    if (!parameters)
        return nullptr;
    // The role picks the lookup: the same codec id can have a decoder and no encoder, or the
    // reverse.
    const AVCodec* codec = role == CodecRole::Decoder ? avcodec_find_decoder(parameters->codec_id)
                                                      : avcodec_find_encoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    FfCodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return nullptr;
    // Decoders never receive extraFlags; for encoders the flags are set before the parameters are
    // copied and before opening.
    if (role == CodecRole::Encoder)
        context->flags |= extraFlags;
    if (avcodec_parameters_to_context(context.get(), parameters) < 0)
        return nullptr;
    if (role == CodecRole::Encoder) {
        // Only encoders get the time base and frame rate, set after the parameter copy and before
        // avcodec_open2 reads them.
        context->time_base = timeBase;
        context->framerate = frameRate;
    }
    // The options go through a private copy, so entries that avcodec_open2 consumes or leaves
    // behind never change the caller's dictionary.
    if (FfWithOptionsCopy(options, [&](AVDictionary** copy) { return avcodec_open2(context.get(), codec, copy); }) < 0)
        return nullptr;
    return context;
}

// FFmpeg's send/receive contract: after a send, receive until the codec
// asks for more input (EAGAIN) or is drained (EOF). A send that answers
// EAGAIN means output is still waiting: take it, then send again.
template <typename Item, typename Send, typename Receive, typename Unref, typename Handler>
int RunCodec(Item* item, Send send, Receive receive, Unref unref, const Handler& handler) {
    int handlerCode = 0;
    // Receives until the codec gives a negative code, hands each output to the handler and then
    // unreferences it, so the one item can be reused. handlerCode keeps the handler's last result,
    // which lets the callers below tell a handler's stop from a codec's code.
    auto drain = [&]() {
        for (;;) {
            int rc = receive(item);
            if (rc < 0)
                return rc;
            // With an empty handler the outputs are still received and dropped.
            handlerCode = handler ? handler(item) : 0;
            unref(item);
            if (handlerCode < 0)
                return handlerCode;
        }
    };
    int rc = send();
    // A full codec: for example, send gives EAGAIN, drain empties it until receive also gives
    // EAGAIN, and the send is repeated once. A drain ending in EOF or an error returns that code
    // instead.
    if (rc == AVERROR(EAGAIN)) {
        rc = drain();
        if (handlerCode < 0)
            return handlerCode;
        if (rc != AVERROR(EAGAIN))
            return rc;
        rc = send();
    }
    // An EOF from send is passed over: the drain below then returns the receive's own code.
    if (rc < 0 && rc != AVERROR_EOF)
        return rc;
    rc = drain();
    if (handlerCode < 0)
        return handlerCode;
    // EAGAIN after the drain means every ready output was taken and the codec wants input, which
    // counts as success (0); EOF passes through.
    return rc == AVERROR(EAGAIN) ? 0 : rc;
}

}  // namespace

FfCodecContextPtr FfOpenDecoder(const AVCodecParameters* parameters, const AVDictionary* options) {
    // A decoder ignores the time base, frame rate and flags, so neutral 0/1 values are passed.
    return OpenCodec(CodecRole::Decoder, parameters, AVRational{0, 1}, AVRational{0, 1}, 0, options);
}

FfCodecContextPtr FfOpenEncoder(const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate,
                                int extraFlags, const AVDictionary* options) {
    return OpenCodec(CodecRole::Encoder, parameters, timeBase, frameRate, extraFlags, options);
}

FfCodecContextPtr FfOpenVideoEncoder(const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate,
                                     int extraFlags, const AVDictionary* options) {
    return FfOpenEncoder(parameters, timeBase, frameRate, extraFlags, options);
}

FfCodecContextPtr FfOpenAudioEncoder(const AVCodecParameters* parameters, AVRational timeBase, int extraFlags,
                                     const AVDictionary* options) {
    return FfOpenEncoder(parameters, timeBase, AVRational{0, 1}, extraFlags, options);
}

int FfDecodePacket(AVCodecContext* decoder, const AVPacket* packet, const FfFrameHandler& onFrame) {
    if (!decoder)
        return AVERROR(EINVAL);
    // One frame serves every output of this call and is freed by its owner on return.
    FfFramePtr frame = FfAllocFrame();
    if (!frame)
        return AVERROR(ENOMEM);
    return RunCodec(
        frame.get(), [&] { return avcodec_send_packet(decoder, packet); },
        [&](AVFrame* into) { return avcodec_receive_frame(decoder, into); }, av_frame_unref, onFrame);
}

int FfEncodeFrame(AVCodecContext* encoder, const AVFrame* frame, const FfPacketHandler& onPacket) {
    if (!encoder)
        return AVERROR(EINVAL);
    FfPacketPtr packet = FfAllocPacket();
    if (!packet)
        return AVERROR(ENOMEM);
    return RunCodec(
        packet.get(), [&] { return avcodec_send_frame(encoder, frame); },
        [&](AVPacket* into) { return avcodec_receive_packet(encoder, into); }, av_packet_unref, onPacket);
}

FfAudioFifo FfMakeAudioFifo(AVSampleFormat format, int channels, int samples) {
    FfAudioFifo fifo;
    // A requested size below 1 is raised to 1: for example, 0 gives room for 1 sample.
    fifo.queue = FfAllocAudioFifo(format, channels, std::max(samples, 1));
    fifo.format = format;
    fifo.channels = channels;
    return fifo;
}

int FfFifoWrite(FfAudioFifo* fifo, const AVFrame* frame) {
    if (!fifo || !fifo->queue || !frame)
        return AVERROR(EINVAL);
    // An empty frame returns 0 before its layout is checked.
    if (frame->nb_samples == 0)
        return 0;
    // The FIFO copies one plane per channel (or one interleaved plane) in its
    // own layout: a frame of another shape would be read out of bounds.
    if (frame->format != fifo->format || frame->ch_layout.nb_channels != fifo->channels)
        return AVERROR(EINVAL);
    int written =
        av_audio_fifo_write(fifo->queue.get(), reinterpret_cast<void**>(frame->extended_data), frame->nb_samples);
    if (written < 0)
        return written;
    // A partial write counts as a failure, so a success always means the whole frame was queued.
    if (written < frame->nb_samples)
        return AVERROR_UNKNOWN;
    return written;
}

int FfFifoRead(FfAudioFifo* fifo, int wanted, AVFrame* frame) {
    if (!fifo || !fifo->queue || !frame)
        return AVERROR(EINVAL);
    if (wanted < 1)
        return 0;
    FfFramePtr taken = FfAllocFrame();
    if (!taken)
        return AVERROR(ENOMEM);
    // Clamped to what is queued: asking for 1024 with 300 queued reads 300. From an empty FIFO
    // count is 0, and the buffer allocation below then returns the negative code.
    int count = std::min(wanted, av_audio_fifo_size(fifo->queue.get()));
    taken->nb_samples = count;
    // The frame gets the default layout for the channel count, not the layout of the frames that
    // were written.
    av_channel_layout_default(&taken->ch_layout, fifo->channels);
    taken->format = fifo->format;
    int rc = av_frame_get_buffer(taken.get(), 0);
    if (rc < 0)
        return rc;
    rc = av_audio_fifo_read(fifo->queue.get(), reinterpret_cast<void**>(taken->extended_data), count);
    if (rc < 0)
        return rc;
    if (rc < count)
        return AVERROR_UNKNOWN;
    // The caller's frame is replaced only after a complete read, so any failure above leaves it
    // untouched.
    FfHandOver(frame, taken.get());
    return count;
}
