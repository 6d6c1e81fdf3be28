#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/IEngineContext.h"

class CAnchorParam;
class CNlsSynthesizer;
class CSpeechScript;
class IProgressHandler;

// Turns a prepared speech script into audio: every segment's SSML body is cut into requests,
// each request is synthesised into the script's voice PCM work file (walking the credential
// ladder when it fails), and the output stage mixes the background music and converts the PCM
// into the chosen format. Used for text runs (mode 0) and trial listening (mode 4).
//
// Threads: Run, and everything it calls, runs on one pool worker. Abort comes from another
// thread at any time: the stop flag is atomic, the error text and the synthesizer in flight sit
// behind their own mutexes, and Abort cancels the synthesizer while holding its mutex, so the
// worker never destroys a synthesizer that Abort still reaches.
// Ownership: borrows the script, the engine context and the progress handler, which outlive
// the worker. Failures: Run returns 0 and GetErrorText holds one fixed message; a stopped run
// leaves the text empty, or "操作中断" when it stopped in the output stage.
class CTextToVoiceWorker {
public:
    static constexpr int kModeText = 0;
    static constexpr int kModeTrial = 4;
    static constexpr int kTrialBudget = 30;        // characters a trial listening speaks
    static constexpr int kPageTrialKind = 2;       // the page's trial: the only preview with music
    static constexpr int kConvertTrialKind = 3;    // what a conversion task passes
    static constexpr int kAttemptsPerRequest = 5;  // first set, three refetches, second set

    CTextToVoiceWorker(CSpeechScript* script, int mode, int kind, IEngineContext* context);
    ~CTextToVoiceWorker();
    CTextToVoiceWorker(const CTextToVoiceWorker&) = delete;
    CTextToVoiceWorker& operator=(const CTextToVoiceWorker&) = delete;

    void SetProgressHandler(IProgressHandler* handler) { m_progress = handler; }

    // The whole conversion: 1 on success, 0 on failure or stop. Called once.
    int Run();
    // Asks the run to end: sets the stop flag, cancels the request in flight and clears the
    // error text. Any thread; harmless before and after Run.
    void Abort();
    std::wstring GetErrorText() const;
    // Characters a trial listening may still speak.
    int GetBudget() const { return m_budget; }

private:
    class CRequestSink;

    // progressStep: percent of the whole run per segment.
    int SynthesizeSegment(const CAnchorParam& segment, int index, double progressStep);
    int SynthesizeToPcm(const CAnchorParam& segment);
    // One attempt of the credential ladder: refetches the sets first when asked.
    bool RunAttempt(CNlsSynthesizer& synthesizer, bool refetch, SpeechCredentialSet set);
    int WriteOutput(const CAnchorParam& firstSegment);
    int MixAndConvert();

    bool IsStopped() const { return m_stop.load(); }
    void ReportProgress(int percent);
    void SetErrorText(const std::wstring& text);
    // Sets the text unless one is already there. Both leave the text alone once the run was
    // stopped: what failed then, failed because of the stop.
    void SetErrorTextIfEmpty(const std::wstring& text);
    // "操作中断" unless a text is there, also after a stop.
    void NoteOutputInterrupted();

    CSpeechScript* m_script;
    int m_mode;
    int m_budget;  // worker thread only
    int m_kind;
    IEngineContext* m_context;
    std::atomic<bool> m_stop{false};
    IProgressHandler* m_progress = nullptr;

    mutable std::mutex m_errorMutex;
    std::wstring m_errorText;  // guarded by m_errorMutex

    std::mutex m_currentMutex;
    CNlsSynthesizer* m_current = nullptr;  // guarded by m_currentMutex; owned by SynthesizeToPcm
};
