#include "engine/CTextToVoiceWorker.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/CAnchorParam.h"
#include "engine/CSpeechScript.h"
#include "engine/IProgressHandler.h"
#include "engine/OutputFolderName.h"
#include "engine/ReasonText.h"
#include "engine/SpeechRequestSplitter.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/SafeFileName.h"
#include "foundation/StrFormat.h"
#include "media/MediaRunners.h"
#include "media/PcmMix.h"
#include "net/cloud/CNlsSynthesizer.h"

namespace {

constexpr int kSegmentsPercent = 80;
// Between the first try with the first set and the last try with the second.
constexpr int kRefetchAttempts = CTextToVoiceWorker::kAttemptsPerRequest - 2;

CNlsSynthesisItem MakeSynthesisItem(const CAnchorParam& segment) {
    CNlsSynthesisItem item;
    item.text = segment.text;
    item.voice = segment.anchor.apiVoiceName;
    item.volume = segment.volume;
    item.speed = segment.speed;
    item.tone = segment.tone;
    return item;
}

}  // namespace

// Hands the requests of one segment to the synthesis, reporting progress before each.
class CTextToVoiceWorker::CRequestSink : public ISpeechRequestSink {
public:
    CRequestSink(CTextToVoiceWorker& worker, const CAnchorParam& segment, int index, double progressStep)
        : m_worker(worker),
          m_segment(segment),
          m_index(index),
          m_progressStep(progressStep) {}

    bool SendRequest(const std::wstring& ssml, double consumed) override {
        const double percent = (m_index + std::clamp(consumed, 0.0, 1.0)) * m_progressStep;
        m_worker.ReportProgress(std::clamp(static_cast<int>(percent), 0, kSegmentsPercent));
        m_segment.text = ssml;
        return m_worker.SynthesizeToPcm(m_segment) == 1;
    }

    bool IsStopped() const override { return m_worker.IsStopped(); }

private:
    CTextToVoiceWorker& m_worker;
    CAnchorParam m_segment;  // the worker's own copy; each request's text goes into it
    int m_index;
    double m_progressStep;  // percent per segment
};

CTextToVoiceWorker::CTextToVoiceWorker(CSpeechScript* script, int mode, int kind, IEngineContext* context)
    : m_script(script),
      m_mode(mode),
      m_budget(mode == kModeTrial ? kTrialBudget : 0),
      m_kind(kind),
      m_context(context) {}

CTextToVoiceWorker::~CTextToVoiceWorker() = default;

int CTextToVoiceWorker::Run() {
    const std::wstring voicePcm = m_script->voicePcmFile;
    if (PathIsExist(voicePcm)) {
        if (!DeleteFileIfExists(voicePcm) || PathIsExist(voicePcm)) {
            SetErrorText(L"创建PCM文件失败");
            return 0;
        }
    } else if (!CreateFolderPath(GetFileDir(voicePcm, false))) {
        SetErrorText(L"创建PCM文件目录失败");
        return 0;
    }

    const int count = m_script->Count();
    if (count < 1) {
        // Nothing to speak: an empty audio file would look like a result.
        SetErrorText(L"上传数据失败");
        return 0;
    }
    const double progressStep = static_cast<double>(kSegmentsPercent) / count;
    for (int i = 0; i < count; ++i) {
        if (IsStopped())
            return 0;
        CAnchorParam segment = m_script->Get(i);
        if (m_mode == kModeTrial) {
            if (m_budget < 1)
                break;
            segment.text = CutToBudget(segment.text, m_budget);
            // The preview's music goes on for the tail pause after the voice.
            if (i == count - 1 && m_script->addMusic && !m_script->musicFile.empty() && m_script->tailPause > 0)
                segment.text += StrFormat(L"<break time='%ds'/>", m_script->tailPause);
        }
        if (!SynthesizeSegment(segment, i, progressStep)) {
            SetErrorTextIfEmpty(L"上传数据失败");
            return 0;
        }
        if (m_mode == kModeTrial && m_budget < 1)
            break;
    }
    ReportProgress(kSegmentsPercent);
    if (IsStopped())
        return 0;
    if (!WriteOutput(m_script->Get(0)))
        return 0;
    ReportProgress(100);
    return 1;
}

void CTextToVoiceWorker::Abort() {
    m_stop.store(true);
    {
        std::lock_guard lock(m_currentMutex);
        if (m_current)
            m_current->Cancel();
    }
    std::lock_guard lock(m_errorMutex);
    m_errorText.clear();
}

std::wstring CTextToVoiceWorker::GetErrorText() const {
    std::lock_guard lock(m_errorMutex);
    return m_errorText;
}

void CTextToVoiceWorker::SetErrorText(const std::wstring& text) {
    std::lock_guard lock(m_errorMutex);
    // A stopped run reports no failure of its own: what failed, failed because of the stop.
    if (!IsStopped())
        m_errorText = text;
}

void CTextToVoiceWorker::SetErrorTextIfEmpty(const std::wstring& text) {
    std::lock_guard lock(m_errorMutex);
    if (m_errorText.empty() && !IsStopped())
        m_errorText = text;
}

void CTextToVoiceWorker::NoteOutputInterrupted() {
    std::lock_guard lock(m_errorMutex);
    if (m_errorText.empty())
        m_errorText = L"操作中断";
}

void CTextToVoiceWorker::ReportProgress(int percent) {
    if (m_progress && m_mode != kModeTrial)
        m_progress->OnProgress(percent);
}

int CTextToVoiceWorker::SynthesizeSegment(const CAnchorParam& segment, int index, double progressStep) {
    // The splitter turns an exception of the cutting or of a request into a failed segment.
    CRequestSink sink(*this, segment, index, progressStep);
    return SplitSegmentIntoRequests(segment.text, segment.emotion.category, sink);
}

int CTextToVoiceWorker::SynthesizeToPcm(const CAnchorParam& segment) {
    auto synthesizer = std::make_unique<CNlsSynthesizer>(MakeSynthesisItem(segment));
    synthesizer->SetGateway(m_context->GetSynthesisGateway());
    IEngineContext* context = m_context;
    synthesizer->SetTokenSource([context](const std::string& id, const std::string& secret, std::string* token) {
        return context->EnsureSpeechToken(id, secret, token);
    });
    {
        std::lock_guard lock(m_currentMutex);
        m_current = synthesizer.get();
    }
    int result = 0;
    if (!synthesizer->OpenOutput(m_script->voicePcmFile)) {
        SetErrorText(L"创建PCM文件失败");
    } else {
        // A stop that came before the synthesizer was published is seen here; one that comes
        // later cancels the attempt in flight, and every further attempt is skipped.
        bool ok = !IsStopped() && RunAttempt(*synthesizer, false, SpeechCredentialSet::First);
        for (int i = 0; !ok && i < kRefetchAttempts && !IsStopped(); ++i)
            ok = RunAttempt(*synthesizer, true, SpeechCredentialSet::First);
        if (!ok && !IsStopped())
            ok = RunAttempt(*synthesizer, false, SpeechCredentialSet::Second);
        synthesizer->CloseOutput();
        SetErrorText(synthesizer->GetStatus());
        result = ok ? 1 : 0;
    }
    std::lock_guard lock(m_currentMutex);
    m_current = nullptr;
    return result;
}

bool CTextToVoiceWorker::RunAttempt(CNlsSynthesizer& synthesizer, bool refetch, SpeechCredentialSet set) {
    // A failed refetch does not skip the attempt: the set read below decides it.
    if (refetch)
        m_context->RefetchSpeechCredentials();
    std::string accessKeyId, accessKeySecret, appKey;
    if (m_context->GetSpeechCredentials(set, &accessKeyId, &accessKeySecret, &appKey))
        synthesizer.SetAccount(accessKeyId, accessKeySecret, appKey);
    else
        synthesizer.SetAccount({}, {}, {});  // an unknown set: no account at all
    return synthesizer.Run();
}

int CTextToVoiceWorker::WriteOutput(const CAnchorParam& firstSegment) {
    std::wstring folder = TrimTrailingSlash(m_script->outputFolder);
    if (m_context->GetDoneCreatDir() != 0)
        folder += std::wstring(L"/") + kProductOutputFolderName;
    // The voice's name comes from the web service: it may not reach outside the folder.
    const std::wstring name =
        MakeSafeFileName(m_script->namePrefix + firstSegment.anchor.displayName + L"." + m_script->outputFormat);

    // The folder is made before the name is chosen, so the chosen name is reserved on disk.
    if (m_mode != kModeTrial && !CreateFolderPath(folder)) {
        SetErrorText(L"创建输出目录失败");
        return 0;
    }
    const std::wstring outputPath = MakeUniqueFilePath(folder + L"/" + name, false);
    m_script->SetOutputPath(outputPath);

    if (m_mode == kModeTrial) {
        // A preview plays the PCM work files and never writes the output file.
        if (GetFileSizeByName(outputPath) == 0)
            DeleteFileIfExists(outputPath);
        if (m_kind != kPageTrialKind || m_script->musicFile.empty())
            return 1;
    }

    int result = 0;
    if (m_mode != kModeTrial && (!m_script->addMusic || m_script->musicFile.empty())) {
        std::wstring reason;
        const StopCondition stop = [this] { return IsStopped(); };
        result = ConvertPcmToAudio(m_script->voicePcmFile, outputPath, stop, reason) ? 1 : 0;
        if (!result)
            SetErrorText(WithReason(L"PCM转音频文件失败", reason));
    } else {
        result = MixAndConvert();
    }
    if (!result) {
        NoteOutputInterrupted();
        // Only the empty reservation can be there: a failed conversion deletes its target.
        if (m_mode != kModeTrial && GetFileSizeByName(outputPath) == 0)
            DeleteFileIfExists(outputPath);
    }
    return result;
}

int CTextToVoiceWorker::MixAndConvert() {
    const StopCondition stop = [this] { return IsStopped(); };
    const CSpeechScript& script = *m_script;
    std::wstring reason;
    if (!ConvertToPcm(script.musicFile, script.musicPcmFile, script.musicVolume, stop, reason)) {
        SetErrorText(WithReason(L"解析背景音乐文件失败", reason));
        return 0;
    }
    ReportProgress(85);
    if (IsStopped())
        return 0;

    const bool ducking = script.ducking != 0;
    bool mixed = false;
    if (!script.loopMusic && GetFileSizeByName(script.voicePcmFile) > GetFileSizeByName(script.musicPcmFile)) {
        // The music plays once and the voice goes on alone after it.
        mixed = MixPcmFile(script.voicePcmFile, script.musicPcmFile, script.mixPcmFile, ducking);
    } else {
        // Repeated under a longer voice, or cut where the voice ends.
        mixed = MixPcmFileLoop(script.voicePcmFile, script.musicPcmFile, script.mixPcmFile, ducking);
    }
    if (!mixed) {
        SetErrorText(L"混合背景音乐失败");
        return 0;
    }
    ReportProgress(88);
    if (IsStopped())
        return 0;

    if (m_mode != kModeTrial) {
        if (!ConvertPcmToAudio(script.mixPcmFile, script.GetOutputPath(), stop, reason)) {
            SetErrorText(WithReason(L"PCM转音频文件失败", reason));
            return 0;
        }
        ReportProgress(98);
    }
    return 1;
}
