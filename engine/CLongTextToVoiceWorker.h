#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CAudioFormatSettings.h"
#include "engine/TaskJobs.h"

class IEngineContext;
class IProgressHandler;

// Turns one document of the long-text list (txt in any common encoding, doc, docx) into one
// audio file: a Word document becomes the job's text work file through the document converter
// (reused while the document keeps the size and modification time it had when it was
// converted, GetTextSource), the text is read in its own encoding, cut
// into chunks of at most 450 characters that end after a sentence delimiter, each chunk is
// spoken by the long-text service into the job's source PCM work file (a failed chunk is
// retried three times with the account fetched again), and the PCM is mixed with the
// background music and converted into the job's output path. A trial listening speaks the
// first 30 characters and writes no output file.
//
// Threads: Run and everything it calls run on one pool worker; Stop may come from any thread:
// the flag is atomic and also ends a request in flight. The error text is written and read on
// the worker thread only (the task reads it after Run).
// Ownership: copies the settings and the job; borrows the engine context and the progress
// handler, which outlive the worker.
// Failures: Run returns 0 with the reason in GetErrorText ("" when stopped, and for the
// failures that have no message of their own); an empty output reservation is removed.
class CLongTextToVoiceWorker {
public:
    static constexpr size_t kMaxChunkCharacters = 450;
    static constexpr size_t kTrialCharacters = 30;
    static constexpr int kAttemptsPerChunk = 4;  // the first and three with a fetched account

    enum class Mode { Convert, Trial };

    CLongTextToVoiceWorker(const CAudioFormatSettings& settings, const CLongTextJob& job, Mode mode,
                           IEngineContext* context);
    CLongTextToVoiceWorker(const CLongTextToVoiceWorker&) = delete;
    CLongTextToVoiceWorker& operator=(const CLongTextToVoiceWorker&) = delete;

    void SetProgressHandler(IProgressHandler* handler) { m_progress = handler; }

    // The whole conversion: 1 on success, 0 on failure or stop. Called once.
    int Run();
    // Asks the run to end at its next check, and ends a request in flight. Any thread.
    void Stop() { m_stop.store(true); }
    std::wstring GetErrorText() const { return m_errorText; }
    // After Run: the document as it was when the job's text work file was converted from it
    // (unknown when no conversion is held); the task keeps it in the listed job.
    CFileStamp GetTextSource() const { return m_job.textSource; }

    // The chunks a text is spoken in: at most 450 characters each, cut after the last sentence
    // delimiter of the window when it has one; a chunk with nothing to speak is left out.
    static std::vector<std::wstring> CutIntoChunks(const std::wstring& text);
    // The chunk that starts at or after p (p moved past it); empty at the end of the text.
    static std::wstring_view NextChunk(std::wstring_view text, size_t& p);

private:
    // The document's text; false (reason set where there is one) when it cannot be had.
    bool LoadText(std::wstring* text);
    int SynthesizeChunk(const std::wstring& chunk);
    int MixAndConvert();
    int SetBaiduCredentials(bool refetch);
    void ReportProgress(int done, int total);
    bool IsStopped() const { return m_stop.load(); }
    bool IsTrial() const { return m_mode == Mode::Trial; }
    // A failed conversion leaves no empty output reservation behind.
    void RemoveEmptyOutput();

    std::atomic<bool> m_stop{false};
    IProgressHandler* m_progress = nullptr;
    IEngineContext* m_context;
    std::string m_appId;
    std::string m_secretKey;
    std::string m_apiKey;
    std::wstring m_errorText;
    Mode m_mode;
    CLongTextJob m_job;
    CAudioFormatSettings m_settings;
};
