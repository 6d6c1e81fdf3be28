#include "media/CAudioChunkSplitter.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "media/CFrameQueue.h"
#include "media/FfCodec.h"
#include "media/FfFilterGraph.h"
#include "media/FfFormat.h"

namespace {

constexpr uint64_t kChunkLayout = AV_CH_LAYOUT_MONO;
constexpr AVSampleFormat kChunkSampleFormat = AV_SAMPLE_FMT_FLTP;
constexpr AVRational kEncoderTimeBase{1, CAudioChunkSplitter::kSampleRate};
constexpr double kSplitPercent = 50.0;
// Resampled frames between the decoding and the encoding thread: a few KiB each, so the queue
// holds well under a MiB however far decoding runs ahead.
constexpr size_t kQueuedFrames = 64;

// The code a frame or packet handler returns when the step inside it failed; the message
// of that step is already kept.
constexpr int kHandlerFailed = AVERROR_EXTERNAL;

int InterruptCallback(void* stop) { return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; }

}  // namespace

// One split: the source, the chunk being written and the chain between them. Each step returns
// false after keeping its fixed message (Fail); the owners free everything when the run goes.
// With two threads, the calling thread owns the source, the decoder and the filter graph, the
// encoding thread the FIFO, the encoder and the chunks (from its start to its join); the first
// failure of either side is the run's.
class CAudioChunkSplitter::CRun {
public:
    CRun(const CAudioChunkSplitter& owner, std::wstring folder) : m_owner(owner), m_folder(std::move(folder)) {}

    bool Execute(const std::wstring& source);
    std::vector<std::wstring>& Chunks() { return m_chunks; }
    const wchar_t* Failure() const {
        const wchar_t* failure = m_failure.load();
        return failure ? failure : L"";
    }

private:
    bool OpenSource(const std::wstring& source);
    bool OpenChunk();
    bool CreateFilterGraph();
    // Decodes and filters the whole source, handing every resampled frame to Deliver.
    bool DecodeAll(AVPacket* packet);
    // The filter's frame in m_filtered: with one thread into the FIFO and on to the encoder,
    // with two into the queue.
    bool Deliver();
    // The encoding thread: frames from the queue through the FIFO into the chunks.
    bool EncodeFromQueue();
    bool FinishEncoding() { return EncodeQueued(true) && (!m_output || FinishChunk()); }
    // Reads up to the next packet of the audio stream; false at the end or on failure.
    bool ReadAudioPacket(AVPacket* packet, bool* sourceDone);
    // One decoded frame (null: the end of the stream) through the filter into the FIFO.
    bool Filter(const AVFrame* frame);
    // Encodes whole encoder frames while the FIFO holds them, cutting chunks exactly at the
    // limit; with drain, the rest too.
    bool EncodeQueued(bool drain);
    bool EncodeFromFifo(int samples);
    bool FinishChunk();
    // Encoder output into the chunk; kHandlerFailed when it cannot be written.
    int WritePacket(AVPacket* packet);
    void ReportPacket(const AVPacket* packet);

    bool Fail(const wchar_t* message) {
        // What fails after a stop, fails because of it. The first failure stays.
        const wchar_t* none = nullptr;
        m_failure.compare_exchange_strong(none, IsStopped() ? L"操作中断" : message);
        return false;
    }
    bool IsStopped() const { return m_owner.m_stop && m_owner.m_stop->load(); }
    int QueuedSamples() const { return av_audio_fifo_size(m_fifo.queue.get()); }

    const CAudioChunkSplitter& m_owner;
    const std::wstring m_folder;
    std::vector<std::wstring> m_chunks;
    std::atomic<const wchar_t*> m_failure{nullptr};  // null: none yet
    std::unique_ptr<CFrameQueue> m_queue;            // with two threads only

    AVIOInterruptCB m_interrupt{};
    FfInputPtr m_input;
    AVStream* m_stream = nullptr;
    FfCodecContextPtr m_decoder;
    FfFilterGraphPtr m_graph;
    FfAudioFifo m_fifo;
    FfFramePtr m_filtered;
    FfFramePtr m_encoderFrame;

    FfOutputPtr m_output;  // the chunk being written; null between chunks
    AVStream* m_target = nullptr;
    FfCodecContextPtr m_encoder;
    int64_t m_chunkSamples = 0;  // samples encoded into the current chunk
    int m_frameSize = 0;         // samples per encoder frame

    int64_t m_durationUs = 0;  // of the audio stream; 0 when unknown
    int64_t m_positionUs = 0;  // read so far
    bool m_filterDrained = false;
};

bool CAudioChunkSplitter::CRun::Execute(const std::wstring& source) {
    FfPacketPtr packet = FfAllocPacket();
    m_filtered = FfAllocFrame();
    m_encoderFrame = FfAllocFrame();
    if (!packet || !m_filtered || !m_encoderFrame)
        return Fail(L"内存不足");
    if (!CreateFolderPath(m_folder))
        return Fail(L"创建临时输出目录失败");
    if (!OpenSource(source) || !OpenChunk())
        return false;
    m_fifo = FfMakeAudioFifo(m_encoder->sample_fmt, 1, m_frameSize);
    if (!m_fifo.queue)
        return Fail(L"创建音频队列失败");
    if (!CreateFilterGraph())
        return false;

    if (m_owner.m_threading == Threading::Two) {
        m_queue = std::make_unique<CFrameQueue>(kQueuedFrames);
        bool encoded = false;
        std::thread encoder;
        try {
            encoder = std::thread([this, &encoded] {
                pthread_setname_np(pthread_self(), "split-encoder");
                encoded = EncodeFromQueue();
                if (!encoded)
                    m_queue->Abort();
            });
        } catch (const std::system_error&) {
            // No second thread: the split runs on this one.
            m_queue.reset();
        }
        if (m_queue) {
            const bool decoded = DecodeAll(packet.get());
            if (decoded)
                m_queue->Finish();
            else
                m_queue->Abort();
            encoder.join();
            return decoded && encoded;
        }
    }
    return DecodeAll(packet.get()) && FinishEncoding();
}

bool CAudioChunkSplitter::CRun::DecodeAll(AVPacket* packet) {
    bool sourceDone = false;
    while (!m_filterDrained) {
        if (!sourceDone && !ReadAudioPacket(packet, &sourceDone) && !sourceDone)
            return false;
        if (IsStopped())
            return Fail(L"操作中断");
        const int rc = FfDecodePacket(m_decoder.get(), sourceDone ? nullptr : packet,
                                      [this](AVFrame* frame) { return Filter(frame) ? 0 : kHandlerFailed; });
        av_packet_unref(packet);
        if (rc == kHandlerFailed)
            return false;
        if (rc == AVERROR_EOF) {
            if (!Filter(nullptr))
                return false;
        } else if (rc < 0) {
            return Fail(L"解码音频帧失败");
        }
    }
    return true;
}

bool CAudioChunkSplitter::CRun::EncodeFromQueue() {
    while (FfFramePtr frame = m_queue->Pop()) {
        const int written = FfFifoWrite(&m_fifo, frame.get());
        frame.reset();
        if (written < 0)
            return Fail(L"添加音频帧到音频队列失败");
        if (!EncodeQueued(false))
            return false;
    }
    // Aborted: the decoding side failed or stopped and keeps its own message.
    return !m_queue->IsAborted() && FinishEncoding();
}

bool CAudioChunkSplitter::CRun::ReadAudioPacket(AVPacket* packet, bool* sourceDone) {
    for (;;) {
        const int rc = FfReadPacket(m_input.get(), packet);
        if (rc == AVERROR_EOF) {
            *sourceDone = true;
            return false;
        }
        if (rc < 0)
            return Fail(L"读取音频包失败");
        if (packet->stream_index == m_stream->index) {
            ReportPacket(packet);
            return true;
        }
        av_packet_unref(packet);
        if (IsStopped())
            return Fail(L"操作中断");
    }
}

bool CAudioChunkSplitter::CRun::OpenSource(const std::wstring& source) {
    m_interrupt.callback = &InterruptCallback;
    m_interrupt.opaque = const_cast<std::atomic<bool>*>(m_owner.m_stop);
    m_input = FfOpenInput(Unicode2Utf8(source), nullptr, nullptr, &m_interrupt);
    if (!m_input)
        return Fail(L"打开源音频文件失败");
    // No message of its own: the caller names a source it cannot parse.
    if (FfFindStreamInfo(m_input.get()) < 0)
        return Fail(L"");
    m_stream = FfFindStream(m_input.get(), AVMEDIA_TYPE_AUDIO);
    if (!m_stream)
        return Fail(L"寻找源音频流失败");
    m_decoder = FfOpenDecoder(m_stream->codecpar, nullptr);
    if (!m_decoder)
        return Fail(L"创建音频解码器失败");
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_decoder->ch_layout, std::max(m_decoder->ch_layout.nb_channels, 1));
    m_decoder->pkt_timebase = m_stream->time_base;
    if (m_stream->duration > 0)
        m_durationUs = av_rescale_q(m_stream->duration, m_stream->time_base, AV_TIME_BASE_Q);
    else if (m_input->duration > 0)
        m_durationUs = m_input->duration;
    return true;
}

bool CAudioChunkSplitter::CRun::OpenChunk() {
    const std::wstring path = ChunkPath(m_folder, static_cast<int>(m_chunks.size()));
    m_output = FfCreateOutput(Unicode2Utf8(path), std::string(), nullptr);
    if (!m_output)
        return Fail(L"创建输出文件失败");
    // Listed as soon as the file exists, so that a failure deletes it too.
    m_chunks.push_back(path);
    m_target = FfAddAudioStream(m_output.get(), &m_encoder, AV_CODEC_ID_MP3, kChunkLayout, kChunkSampleFormat,
                                kSampleRate, kBitRate, kEncoderTimeBase, nullptr);
    if (!m_target || !m_encoder)
        return Fail(L"创建输出音频流失败");
    if (FfWriteHeader(m_output.get(), nullptr) < 0)
        return Fail(L"写入文件头失败");
    m_frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : 1152;
    m_chunkSamples = 0;
    return true;
}

bool CAudioChunkSplitter::CRun::CreateFilterGraph() {
    const AVCodecContext* decoder = m_decoder.get();
    FfSourceDescriptor source;
    FfInitAudioSource(&source, "in",
                      decoder->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? decoder->ch_layout.u.mask : 0,
                      decoder->ch_layout.nb_channels, decoder->sample_fmt, m_stream->time_base, decoder->sample_rate);
    FfSinkDescriptor sink;
    FfInitAudioSink(&sink, "out", kChunkSampleFormat);
    char description[160];
    std::snprintf(description, sizeof description, "aformat=sample_fmts='%s':sample_rates=%d:channel_layouts=%llu",
                  av_get_sample_fmt_name(kChunkSampleFormat), kSampleRate,
                  static_cast<unsigned long long>(kChunkLayout));
    m_graph = FfCreateFilterGraph(description, source, sink, nullptr);
    return m_graph || Fail(L"创建音频滤镜失败");
}

bool CAudioChunkSplitter::CRun::Filter(const AVFrame* frame) {
    if (FfFilterPushFrame(m_graph.get(), "in", frame) < 0)
        return Fail(L"添加音频帧到滤镜失败");
    for (;;) {
        int gotFrame = 0;
        const int rc = FfFilterPullFrame(m_graph.get(), "out", m_filtered.get(), &gotFrame);
        if (rc == AVERROR_EOF) {
            m_filterDrained = true;
            return true;
        }
        if (rc < 0)
            return Fail(L"从滤镜获取音频帧失败");
        if (!gotFrame)
            return true;
        if (!Deliver())
            return false;
    }
}

bool CAudioChunkSplitter::CRun::Deliver() {
    if (m_queue) {
        FfFramePtr frame = FfAllocFrame();
        if (!frame) {
            av_frame_unref(m_filtered.get());
            return Fail(L"内存不足");
        }
        av_frame_move_ref(frame.get(), m_filtered.get());
        // Refused: the encoding side gave up and keeps its own message.
        return m_queue->Push(std::move(frame));
    }
    const int written = FfFifoWrite(&m_fifo, m_filtered.get());
    av_frame_unref(m_filtered.get());
    if (written < 0)
        return Fail(L"添加音频帧到音频队列失败");
    return EncodeQueued(false);
}

bool CAudioChunkSplitter::CRun::EncodeQueued(bool drain) {
    for (;;) {
        const int queued = QueuedSamples();
        if (queued == 0)
            return true;
        // Samples after a cut start the next chunk; a source that ends at a cut makes none.
        if (!m_output && !OpenChunk())
            return false;
        const int64_t room = m_owner.m_chunkLimit - m_chunkSamples;
        if (queued >= room) {
            // The chunk ends exactly at the limit; the rest stays queued for the next one.
            if (!EncodeFromFifo(static_cast<int>(room)) || !FinishChunk())
                return false;
            continue;
        }
        if (!drain && queued < m_frameSize)
            return true;
        if (!EncodeFromFifo(drain ? queued : queued / m_frameSize * m_frameSize))
            return false;
        if (!drain)
            return true;
    }
}

bool CAudioChunkSplitter::CRun::EncodeFromFifo(int samples) {
    while (samples > 0) {
        if (IsStopped())
            return Fail(L"操作中断");
        const int read = FfFifoRead(&m_fifo, std::min(samples, m_frameSize), m_encoderFrame.get());
        if (read <= 0)
            return Fail(L"从音频队列获取音频帧失败");
        samples -= read;
        m_encoderFrame->sample_rate = kSampleRate;
        m_encoderFrame->pts = m_chunkSamples;
        m_chunkSamples += read;
        const int rc = FfEncodeFrame(m_encoder.get(), m_encoderFrame.get(),
                                     [this](AVPacket* packet) { return WritePacket(packet); });
        av_frame_unref(m_encoderFrame.get());
        if (rc == kHandlerFailed)
            return false;
        if (rc < 0 && rc != AVERROR_EOF)
            return Fail(L"编码音频帧失败");
    }
    return true;
}

bool CAudioChunkSplitter::CRun::FinishChunk() {
    const int rc = FfEncodeFrame(m_encoder.get(), nullptr, [this](AVPacket* packet) { return WritePacket(packet); });
    if (rc == kHandlerFailed)
        return false;
    if (rc != AVERROR_EOF)
        return Fail(L"编码音频帧失败");
    if (FfWriteTrailer(m_output.get()) < 0)
        return Fail(L"写入音频文件尾失败");
    FfCloseOutput(m_output);
    FfFreeCodecContext(m_encoder);
    m_target = nullptr;
    return true;
}

int CAudioChunkSplitter::CRun::WritePacket(AVPacket* packet) {
    packet->stream_index = m_target->index;
    FfRescalePacketTs(packet, m_encoder->time_base, m_target->time_base);
    if (FfWritePacket(m_output.get(), packet) < 0) {
        Fail(L"写入音频包失败");
        return kHandlerFailed;
    }
    return 0;
}

void CAudioChunkSplitter::CRun::ReportPacket(const AVPacket* packet) {
    if (packet->duration > 0)
        m_positionUs += av_rescale_q(packet->duration, m_stream->time_base, AV_TIME_BASE_Q);
    if (m_owner.m_progress && m_durationUs > 0)
        m_owner.m_progress(std::min(kSplitPercent, static_cast<double>(m_positionUs) / m_durationUs * kSplitPercent));
}

std::vector<std::wstring> CAudioChunkSplitter::Split(const std::wstring& source, const std::wstring& folder) {
    auto run = std::make_unique<CRun>(*this, folder);
    if (run->Execute(source)) {
        m_errorText.clear();
        return std::move(run->Chunks());
    }
    m_errorText = run->Failure();
    // The chunk files are closed with the run, then removed.
    std::vector<std::wstring> made = std::move(run->Chunks());
    run.reset();
    for (const std::wstring& path : made)
        DeleteFileIfExists(path);
    return {};
}

std::wstring CAudioChunkSplitter::ChunkPath(const std::wstring& folder, int index) {
    return TrimTrailingSlash(folder) + L"/src_split_" + std::to_wstring(index) + L".mp3";
}
