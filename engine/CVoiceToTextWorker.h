#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEngineContext.h"
#include "engine/TaskJobs.h"

class CFlashRecognizer;
class IProgressHandler;

// Turns one audio or video file of the audio/video list into a transcript: picks a vendor
// account, lets the flash recogniser cut the source into MP3 chunks and recognise them, tries
// other accounts while the service refuses the account (the first set once, three freshly
// fetched first sets, then the second set three times, quietly), writes the text as a UTF-16LE
// file in the temp folder and converts it into the job's output (a copy for txt, the document
// converter for doc and docx).
//
// Threads: Run, and everything it calls, runs on one pool worker. Stop comes from another thread
// at any time and only sets the recogniser's flag and the worker's; the split, the uploads and
// the document converter poll them.
// Ownership: owns the recogniser (and through it the chunk files, which are gone when Run
// returns); borrows the engine context and the progress handler, which outlive the worker.
// Failures: Run returns 0 and GetError holds one fixed message ("操作中断" after a stop). A
// recognition that failed after some chunks still writes what was recognised, but fails.
class CVoiceToTextWorker {
public:
    static constexpr int kRetriesPerSet = 3;

    CVoiceToTextWorker(const CMediaTextJob& job, const std::wstring& language, IEngineContext* context);
    ~CVoiceToTextWorker();
    CVoiceToTextWorker(const CVoiceToTextWorker&) = delete;
    CVoiceToTextWorker& operator=(const CVoiceToTextWorker&) = delete;

    void SetProgressHandler(IProgressHandler* handler) { m_progress = handler; }
    // Samples per recognition chunk (CAudioChunkSplitter::kChunkLimitSamples unless lowered).
    void SetChunkLimit(int64_t samples) { m_chunkLimit = samples; }

    // 1 when the output file was written from a complete recognition, 0 otherwise. Called once.
    int Run();
    void Stop();
    std::wstring GetText() const;
    std::wstring GetError() const;

    // Writes text as UTF-16LE with a byte-order mark, each "\n" as "\r\n", creating the folder
    // when it is missing; 0 when the folder or the file cannot be made or written.
    static int WriteTextFile(const std::wstring& text, const std::wstring& path);

    // The recogniser's splitter: the media module cuts source into chunks of chunkLimit
    // samples (0: the full limit) in the "pcm" work folder.
    static std::vector<std::wstring> SplitIntoChunks(const std::wstring& source, const std::atomic<bool>& stop,
                                                     const std::function<void(double)>& progress, std::wstring* error,
                                                     int64_t chunkLimit);

private:
    // Reads a set into the recogniser, refetching the sets first when asked; 0 when the
    // refetch failed.
    int SelectAccount(bool refetch, SpeechCredentialSet set);
    // Up to kRetriesPerSet quiet starts while the service refuses the account; false ends the
    // run (stopped, or the refetch failed).
    bool RetryRejected(bool refetch, SpeechCredentialSet set);
    bool IsRejected() const;
    // The run's early end: "操作中断" after a stop when no other reason is there.
    int End();
    void ReportProgress(int percent);
    bool IsStopped() const { return m_stop.load(); }

    CMediaTextJob m_job;
    std::wstring m_language;  // "zh", or any other value for English
    IEngineContext* m_context;
    std::unique_ptr<CFlashRecognizer> m_recognizer;
    std::atomic<bool> m_stop{false};
    IProgressHandler* m_progress = nullptr;
    int64_t m_chunkLimit = 0;  // samples; 0: the splitter's own limit
};
