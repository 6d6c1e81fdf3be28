#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Cuts the first audio stream of a local audio or video file into 16 kHz mono MP3 files of at
// most a chunk limit of samples each ("src_split_0.mp3", "src_split_1.mp3", ... in a folder the
// caller names), so that each one fits the recognition service's upload bounds. The source is
// streamed: decode, resample through a filter graph, regroup in a FIFO, encode; a chunk is cut
// exactly at the limit, so the chunks cover the source with no gap and no overlap.
//
// Threads: one thread runs Split. By default Split decodes and resamples on that thread and
// regroups and encodes on a thread of its own ("split-encoder"), joined by a bounded frame
// queue (CFrameQueue), and joins it before it returns; the chunks are the same bytes either way.
// The progress callback runs on the calling thread. The stop flag (borrowed, may be null) may
// be set from any thread and is polled between packets, between FIFO reads and inside every
// file read.
// Failures: Split returns an empty list, deletes every chunk it made and leaves a fixed message
// in GetErrorText ("操作中断" after a stop); a source whose stream information cannot be read
// leaves the text empty for the caller's own message.
class CAudioChunkSplitter {
public:
    static constexpr int kSampleRate = 16000;               // Hz, mono
    static constexpr int64_t kBitRate = 160000;             // bit/s
    static constexpr int64_t kByteBudget = 95LL * 1048576;  // bytes per chunk
    static constexpr int64_t kDurationBudget = 7140;        // seconds per chunk
    // The smaller of the two budgets in samples: 4980.736 s of audio.
    static constexpr int64_t kChunkLimitSamples =
        std::min(static_cast<int64_t>(static_cast<double>(kByteBudget) / (kBitRate / 8) * kSampleRate),
                 kDurationBudget* kSampleRate);
    static_assert(kChunkLimitSamples == 79691776);

    // Receives the split's share of the row's progress, 0 to 50 percent.
    using ProgressCallback = std::function<void(double percent)>;

    // Whether encoding runs beside decoding or after it on the calling thread.
    enum class Threading { One, Two };

    explicit CAudioChunkSplitter(const std::atomic<bool>* stop = nullptr) : m_stop(stop) {}

    // Samples per chunk; tests lower it to cut a few seconds of audio into several chunks.
    void SetChunkLimit(int64_t samples) { m_chunkLimit = samples > 0 ? samples : kChunkLimitSamples; }
    int64_t GetChunkLimit() const { return m_chunkLimit; }
    void SetProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }
    void SetThreading(Threading threading) { m_threading = threading; }

    // The chunk paths in order; empty on failure. folder is created when missing.
    std::vector<std::wstring> Split(const std::wstring& source, const std::wstring& folder);
    const std::wstring& GetErrorText() const { return m_errorText; }

    // "<folder>/src_split_<index>.mp3".
    static std::wstring ChunkPath(const std::wstring& folder, int index);

private:
    class CRun;

    const std::atomic<bool>* m_stop;
    int64_t m_chunkLimit = kChunkLimitSamples;
    Threading m_threading = Threading::Two;
    ProgressCallback m_progress;
    std::wstring m_errorText;
};
