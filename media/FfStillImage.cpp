/*
 * Grabs the first and, on request, the last picture of a file's video stream, and encodes one
 * frame into an image file. FfGrabFirstLastFrames opens the stream decoder and feeds each packet
 * of that stream to it. Each decoded frame goes to a CFrameGrabber, which turns it upright through
 * a graph built from the first tagged frame's orientation, clones the first frame it keeps and
 * hands each later one over into its last frame. Once the first frame is kept, the loop seeks once
 * near the end so only the tail is decoded, and the grabber's graph is then rebuilt.
 * FfSaveFrameImage writes the header, converts the frame to the encoder's pixel format, encodes it
 * and drains the encoder before writing the trailer.
 */
#include "media/FfStillImage.h"

#include <cstdlib>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "media/FfCodec.h"
#include "media/FfCommon.h"
#include "media/FfFilterGraph.h"
#include "media/FfFormat.h"
#include "media/FfFrameConvert.h"
#include "media/FfStreamDecoder.h"

namespace {

// Reads the first (and last) frame of one video stream. Frames pass through
// an orientation graph when the first decoded picture carries a tag.
class CFrameGrabber {
public:
    // m_stream is read only for its time base and frame rate when the orientation graph is built;
    // wantLast decides whether Keep stops decoding after the first frame.
    CFrameGrabber(AVStream* stream, bool wantLast) : m_stream(stream), m_wantLast(wantLast) {}

    // Takes one decoded frame. AVERROR_EXIT once nothing more is wanted.
    int OnDecoded(AVFrame* frame) {
        // A frame without a usable tag leaves the graph null, so each following frame asks again
        // until one has a tag; once built, the graph stays until Restart clears it.
        if (!m_orientation) {
            int rc = BuildOrientationGraph(frame);
            if (rc < 0)
                return rc;
        }
        if (!m_orientation)
            return Keep(frame);
        // The graph's source runs in the stream's time base, so the frame takes the best-effort
        // timestamp or, when that is unknown, the packet's decode timestamp.
        frame->pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pkt_dts;
        int rc = FfFilterPushFrame(m_orientation.get(), "in", frame);
        // One pushed frame may give zero or more turned frames; PullTurned keeps each of them.
        return rc < 0 ? rc : PullTurned();
    }

    // The input ended: what the orientation graph still holds comes out.
    int OnEnd() {
        if (!m_orientation)
            return 0;
        // A null frame marks the end of input, so filters still holding frames release them.
        int rc = FfFilterPushFrame(m_orientation.get(), "in", nullptr);
        if (rc < 0)
            return rc;
        rc = PullTurned();
        // Once drained after the end, the graph reports AVERROR_EOF, which here counts as success.
        return rc == AVERROR_EOF ? 0 : rc;
    }

    // After a seek the graph is rebuilt from the next frame.
    void Restart() { m_orientation.reset(); }

    bool HasFirst() const { return m_first != nullptr; }
    FfFramePtr& First() { return m_first; }
    FfFramePtr& Last() { return m_last; }

private:
    int BuildOrientationGraph(const AVFrame* frame) {
        const AVDictionaryEntry* tag = av_dict_get(frame->metadata, "Orientation", nullptr, 0);
        // The tag text goes through atoi, so a non-numeric value gives 0, an unknown orientation
        // whose empty chain leaves frames as they are.
        const std::string chain = tag ? FfOrientationFilter(std::atoi(tag->value)) : std::string();
        if (chain.empty())
            return 0;
        FfSourceDescriptor source;
        // The source is described from this frame: its size, pixel format and aspect ratio, with
        // the stream's time base and average frame rate.
        FfInitVideoSource(&source, "in", frame->width, frame->height, frame->format, m_stream->time_base,
                          m_stream->avg_frame_rate, frame->sample_aspect_ratio);
        FfSinkDescriptor sink;
        FfInitVideoSink(&sink, "out", frame->format);
        // A graph that cannot be built fails the whole grab with AVERROR(EINVAL) rather than
        // keeping unturned frames.
        m_orientation = FfCreateFilterGraph(chain, source, sink, nullptr);
        return m_orientation ? 0 : AVERROR(EINVAL);
    }

    int PullTurned() {
        // Pulls until the sink has nothing more: rc 0 with gotFrame 0 ends with success, and a
        // negative rc (such as AVERROR_EOF after the end) is passed up.
        for (;;) {
            FfFramePtr turned = FfAllocFrame();
            if (!turned)
                return AVERROR(ENOMEM);
            int gotFrame = 0;
            int rc = FfFilterPullFrame(m_orientation.get(), "out", turned.get(), &gotFrame);
            if (rc < 0 || !gotFrame)
                return rc;
            rc = Keep(turned.get());
            if (rc < 0)
                return rc;
        }
    }

    int Keep(AVFrame* frame) {
        // The first kept frame is cloned so it stays apart from m_last; with wantLast false,
        // AVERROR_EXIT tells the decode loop to stop at once.
        if (!m_first) {
            m_first.reset(av_frame_clone(frame));
            if (!m_first)
                return AVERROR(ENOMEM);
            if (!m_wantLast)
                return AVERROR_EXIT;
        }
        // m_last is allocated on the first kept frame, so with a single picture the first frame is
        // also the last one.
        if (!m_last) {
            m_last = FfAllocFrame();
            if (!m_last)
                return AVERROR(ENOMEM);
        }
        // Each later frame replaces what m_last held, so after the end it holds the last frame
        // kept.
        FfHandOver(m_last.get(), frame);
        return 0;
    }

    AVStream* m_stream;
    bool m_wantLast;
    FfFilterGraphPtr m_orientation;
    FfFramePtr m_first;
    FfFramePtr m_last;
};

// Seeks near the end of the stream so that only its last pictures are
// decoded. The seek lands on a key frame at or before the end: decoding from
// any other frame would give a damaged picture.
bool SeekToEnd(AVFormatContext* input, AVStream* stream) {
    // Falls back on the container duration, in microseconds, rescaled to the stream time base:
    // 5,000,000 with a 1/90000 time base gives 450000.
    int64_t end = stream->duration;
    if (end <= 0 && input->duration > 0)
        end = av_rescale_q(input->duration, AVRational{1, AV_TIME_BASE}, stream->time_base);
    if (end <= 0)
        return false;
    // The duration counts from the stream's start, so the start time is added: with start 3600,
    // end becomes 453600.
    if (stream->start_time != AV_NOPTS_VALUE)
        end += stream->start_time;
    // The seek is only a shortcut; a false result leaves the caller decoding on from where it was.
    return avformat_seek_file(input, stream->index, INT64_MIN, end, INT64_MAX, AVSEEK_FLAG_BACKWARD) >= 0;
}

}  // namespace

// Each chain uses transpose with dir=1 (a clockwise quarter turn) or dir=2 (counter-clockwise),
// plus hflip for the mirrored values; 3 is two clockwise turns, a half turn.
std::string FfOrientationFilter(int orientation) {
    switch (orientation) {
    case 2:
        return "hflip";
    case 3:
        return "transpose=dir=1,transpose=dir=1";
    case 4:
        return "transpose=dir=1,transpose=dir=1,hflip";
    case 5:
        return "transpose=dir=1,hflip";
    case 6:
        return "transpose=dir=1";
    case 7:
        return "transpose=dir=2,hflip";
    case 8:
        return "transpose=dir=2";
    default:
        return {};
    }
}

int FfGrabFirstLastFrames(const std::string& path, AVFrame* first, AVFrame* last) {
    // At least one destination is needed; a null first only skips handing the first frame over.
    if (path.empty() || (!first && !last))
        return AVERROR(EINVAL);
    // One packet is reused for every read and unreferenced after each use.
    FfPacketPtr packet = FfAllocPacket();
    if (!packet)
        return AVERROR(ENOMEM);
    FfStreamDecoder opened;
    // opened owns the input and the decoder, so both are freed on every return below.
    int rc = FfOpenStreamDecoder(path, AVMEDIA_TYPE_VIDEO, &opened);
    if (rc < 0)
        return rc;
    AVFormatContext* input = opened.input.get();
    AVStream* stream = opened.stream;
    AVCodecContext* decoder = opened.decoder.get();

    // Only a non-null last makes the grabber keep going past the first frame.
    CFrameGrabber grabber(stream, last != nullptr);
    const FfFrameHandler onFrame = [&](AVFrame* frame) { return grabber.OnDecoded(frame); };
    bool sought = false;
    for (;;) {
        rc = FfReadPacket(input, packet.get());
        // At the end of input the decoder still gets one call with a null packet, which drains the
        // frames it buffered.
        const bool inputEnded = rc == AVERROR_EOF;
        if (rc < 0 && !inputEnded)
            return rc;
        // Packets of other streams are dropped without decoding.
        if (!inputEnded && packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        rc = FfDecodePacket(decoder, inputEnded ? nullptr : packet.get(), onFrame);
        av_packet_unref(packet.get());
        // AVERROR_EXIT is the grabber's signal that it has all it wants, not a failure.
        if (rc == AVERROR_EXIT)
            break;
        // AVERROR_EOF from the decoder means it is fully drained.
        if (rc < 0 && rc != AVERROR_EOF)
            return rc;
        if (inputEnded) {
            // With the decoder drained, the orientation graph is flushed; an AVERROR_EXIT raised
            // while keeping its frames still counts as done.
            rc = grabber.OnEnd();
            if (rc < 0 && rc != AVERROR_EXIT)
                return rc;
            break;
        }
        // The seek is tried once, right after the first frame is kept; if it fails, decoding
        // continues to the end and the last frame comes from reading the whole stream.
        if (grabber.HasFirst() && !sought) {
            sought = true;
            if (SeekToEnd(input, stream)) {
                // Frames buffered before the seek are dropped and the orientation graph is rebuilt
                // from the next decoded frame, so no picture from before the seek becomes the last
                // one.
                avcodec_flush_buffers(decoder);
                grabber.Restart();
            }
        }
    }
    // A video stream that decoded to no frame gives AVERROR_EOF, and the destinations are left
    // untouched.
    if (!grabber.HasFirst())
        return AVERROR_EOF;
    if (first)
        FfHandOver(first, grabber.First().get());
    if (last)
        FfHandOver(last, grabber.Last().get());
    return 0;
}

FfFramePtr FfGrabFirstFrame(const std::string& path) {
    // Any failure, a missing stream or an empty file included, gives null; the error code is not
    // kept.
    FfFramePtr frame = FfAllocFrame();
    if (!frame || FfGrabFirstLastFrames(path, frame.get(), nullptr) < 0)
        return nullptr;
    return frame;
}

int FfSaveFrameImage(const AVFrame* frame, const std::string& path) {
    if (!frame || path.empty())
        return AVERROR(EINVAL);
    // A frame without a positive size is refused before any output is created.
    if (frame->width <= 0 || frame->height <= 0)
        return AVERROR_INVALIDDATA;
    FfFramePtr picture = FfAllocFrame();
    if (!picture)
        return AVERROR(ENOMEM);
    // No format name is given, so the container comes from the path's name.
    FfOutputPtr output = FfCreateOutput(path, std::string(), nullptr);
    if (!output)
        return AVERROR(EINVAL);
    // The pixel format is chosen from the path as well, and the frame is converted to it after the
    // header is written.
    const int pixelFormat = FfEncoderPixelFormat(path);
    FfCodecContextPtr encoder;
    AVStream* stream = FfAddVideoStream(output.get(), &encoder, FfCodecForOutput(path, AVMEDIA_TYPE_VIDEO),
                                        frame->width, frame->height, static_cast<AVPixelFormat>(pixelFormat), 0,
                                        frame->sample_aspect_ratio, AVRational{0, 1}, AVRational{1, 1}, nullptr);
    if (!stream)
        return AVERROR(EINVAL);
    // The header precedes every packet; the output owner closes the file on every return.
    int rc = FfWriteHeader(output.get(), nullptr);
    if (rc < 0)
        return rc;
    rc = FfConvertPixelFormat(frame, picture.get(), static_cast<AVPixelFormat>(pixelFormat));
    if (rc < 0)
        return rc;
    // The single picture gets timestamp 0.
    picture->pts = 0;
    // Each packet is tagged with the stream and rescaled from the encoder's time base to the
    // stream's, which the muxer may have changed while writing the header.
    const FfPacketHandler write = [&](AVPacket* packet) {
        packet->stream_index = stream->index;
        FfRescalePacketTs(packet, encoder->time_base, stream->time_base);
        return FfWritePacket(output.get(), packet);
    };
    rc = FfEncodeFrame(encoder.get(), picture.get(), write);
    if (rc < 0)
        return rc;
    // A null frame drains the encoder through the same handler; AVERROR_EOF means it was drained
    // already.
    rc = FfEncodeFrame(encoder.get(), nullptr, write);
    if (rc < 0 && rc != AVERROR_EOF)
        return rc;
    return FfWriteTrailer(output.get());
}
