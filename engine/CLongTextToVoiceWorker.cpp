#include "engine/CLongTextToVoiceWorker.h"

#include <algorithm>

#include "engine/CBLLBaiduToVoice.h"
#include "engine/IEngineContext.h"
#include "engine/IProgressHandler.h"
#include "engine/ReasonText.h"
#include "engine/SentenceDelimiters.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/TextFileEncoding.h"
#include "media/MediaRunners.h"
#include "media/PcmMix.h"

namespace {

constexpr int kProgressTotal = 100;
constexpr int kProgressTextRead = 1;
constexpr int kProgressTextDecoded = 5;
constexpr int kProgressMusicDecoded = 90;
constexpr int kProgressMixed = 95;

constexpr const wchar_t* kMixFailed = L"混音或音频转换失败";

}  // namespace

CLongTextToVoiceWorker::CLongTextToVoiceWorker(const CAudioFormatSettings& settings, const CLongTextJob& job, Mode mode,
                                               IEngineContext* context)
    : m_context(context),
      m_mode(mode),
      m_job(job),
      m_settings(settings) {}

std::wstring_view CLongTextToVoiceWorker::NextChunk(std::wstring_view text, size_t& p) {
    while (p < text.size()) {
        const std::wstring_view window = text.substr(p, kMaxChunkCharacters);
        const size_t cut = FindLastSentenceDelimiter(window, DelimiterSet::WithElementEnd);
        const std::wstring_view chunk = cut == std::wstring_view::npos ? window : window.substr(0, cut + 1);
        p += chunk.size();
        // Blanks after the last delimiter (or between two) would go out as a request of their own.
        if (!HasNothingToSpeak(chunk))
            return chunk;
    }
    return {};
}

std::vector<std::wstring> CLongTextToVoiceWorker::CutIntoChunks(const std::wstring& text) {
    std::vector<std::wstring> chunks;
    size_t p = 0;
    for (std::wstring_view chunk = NextChunk(text, p); !chunk.empty(); chunk = NextChunk(text, p))
        chunks.emplace_back(chunk);
    return chunks;
}

int CLongTextToVoiceWorker::Run() {
    const std::wstring& sourcePcm = m_job.srcPcmFile;
    if (PathIsExist(sourcePcm)) {
        if (!DeleteFileIfExists(sourcePcm) || PathIsExist(sourcePcm)) {
            m_errorText = L"创建PCM文件失败";
            RemoveEmptyOutput();
            return 0;
        }
    } else if (sourcePcm.empty() || !CreateFolderPath(GetFileDir(sourcePcm, false))) {
        m_errorText = L"创建PCM文件目录失败";
        RemoveEmptyOutput();
        return 0;
    }

    std::wstring text;
    if (!LoadText(&text) || IsStopped()) {
        RemoveEmptyOutput();
        return 0;
    }
    if (IsTrial())
        text.resize(std::min(text.size(), kTrialCharacters));

    const int total = static_cast<int>(text.size()) + kProgressTotal;
    // Cut as the requests go: a stop is seen between two chunks however large the text, and
    // the text is not held a second time as a list of chunks.
    size_t p = 0;
    for (std::wstring_view chunk = NextChunk(text, p); !chunk.empty() && !IsStopped(); chunk = NextChunk(text, p)) {
        ReportProgress(static_cast<int>(p - chunk.size()), total);
        if (!SynthesizeChunk(std::wstring(chunk))) {
            RemoveEmptyOutput();
            return 0;
        }
    }
    if (IsStopped()) {
        RemoveEmptyOutput();
        return 0;
    }
    const int result = MixAndConvert();
    if (!result)
        RemoveEmptyOutput();
    ReportProgress(kProgressTotal, kProgressTotal);
    return result;
}

bool CLongTextToVoiceWorker::LoadText(std::wstring* text) {
    const StopCondition stop = [this] { return IsStopped(); };
    std::wstring ext = m_job.ext;
    StrLowerAscii(ext);
    std::wstring path = m_job.path;
    std::wstring reason;
    if (ext != L"txt") {
        if (m_job.textFile.empty())
            return false;
        // The job reserves its text work file empty: only one with content holds a conversion
        // (the converter writes it complete or not at all), and it serves only while the
        // document is still the one it was converted from.
        const CFileStamp source = CFileStamp::Of(m_job.path);
        const bool current = source.IsKnown() && source == m_job.textSource && GetFileSizeByName(m_job.textFile) > 0;
        if (!current) {
            m_job.textSource = CFileStamp();
            if (!CreateFolderPath(GetFileDir(m_job.textFile, false)) ||
                !ConvertDocument(m_job.path, m_job.textFile, stop, reason)) {
                // The converter's reason, so that "Error.log" says why the document was not read.
                if (!IsStopped())
                    m_errorText = reason;
                return false;
            }
            m_job.textSource = source;
        }
        path = m_job.textFile;
    }
    ReportProgress(kProgressTextRead, kProgressTotal);
    // In slices that ask the stop: a large document must not hold a stop up.
    if (ReadTextFileWide(path, *text, reason, stop) == kTextEncodingUnopenable) {
        if (!IsStopped())
            m_errorText = reason;
        return false;
    }
    ReportProgress(kProgressTextDecoded, kProgressTotal);
    if (HasNothingToSpeak(*text)) {
        // A silent audio file would look like a result.
        m_errorText = L"文档内容为空";
        return false;
    }
    return true;
}

int CLongTextToVoiceWorker::SynthesizeChunk(const std::wstring& chunk) {
    CBLLBaiduToVoice request(m_settings, chunk);
    request.SetStopFlag(&m_stop);
    if (!request.OpenOutput(m_job.srcPcmFile)) {
        m_errorText = L"创建PCM文件失败";
        return 0;
    }
    SetBaiduCredentials(false);
    request.SetAccount(m_appId, m_secretKey, m_apiKey);
    bool ok = request.Run();
    for (int attempt = 1; !ok && attempt < kAttemptsPerChunk && !IsStopped(); ++attempt) {
        SetBaiduCredentials(true);
        if (IsStopped())
            break;
        request.SetAccount(m_appId, m_secretKey, m_apiKey);
        ok = request.Run();
    }
    request.CloseOutput();
    // A stop reports no failure of its own: what failed, failed because of the stop.
    m_errorText = IsStopped() ? std::wstring() : request.GetError();
    return ok && !IsStopped() ? 1 : 0;
}

int CLongTextToVoiceWorker::SetBaiduCredentials(bool refetch) {
    const int fetched = refetch ? (m_context->RefetchBaiduCredentials() ? 1 : 0) : 1;
    if (!m_context->GetBaiduCredentials(&m_appId, &m_secretKey, &m_apiKey)) {
        m_appId.clear();
        m_secretKey.clear();
        m_apiKey.clear();
    }
    return fetched;
}

int CLongTextToVoiceWorker::MixAndConvert() {
    const StopCondition stop = [this] { return IsStopped(); };
    const bool withMusic = m_settings.m_addMusic != 0 && !m_settings.m_musicFile.empty();
    if (IsTrial() && !withMusic)
        return 1;  // the task plays the source PCM
    const std::wstring& output = m_job.outputFile;
    if (!IsTrial() && (output.empty() || !CreateFolderPath(GetFileDir(output, false)))) {
        m_errorText = L"创建输出目录失败";
        return 0;
    }
    std::wstring reason;
    if (!IsTrial() && !withMusic) {
        if (ConvertPcmToAudio(m_job.srcPcmFile, output, stop, reason))
            return 1;
        if (!IsStopped())
            m_errorText = WithReason(kMixFailed, reason);
        return 0;
    }

    // A music file that cannot be decoded has no message of its own: the mix fails on it.
    const bool decoded =
        ConvertToPcm(m_settings.m_musicFile, m_settings.m_musicPcmFile, m_settings.m_musicVolumeFactor, stop);
    if (IsStopped())
        return 0;
    ReportProgress(kProgressMusicDecoded, kProgressTotal);

    const bool ducking = m_settings.m_ducking != 0;
    bool mixed = false;
    if (decoded) {
        if (!m_settings.m_loop && GetFileSizeByName(m_job.srcPcmFile) > GetFileSizeByName(m_settings.m_musicPcmFile)) {
            // The music plays once and the voice goes on alone after it.
            mixed = MixPcmFile(m_job.srcPcmFile, m_settings.m_musicPcmFile, m_job.mixPcmFile, ducking);
        } else {
            // Repeated under a longer voice, or cut where the voice ends.
            mixed = MixPcmFileLoop(m_job.srcPcmFile, m_settings.m_musicPcmFile, m_job.mixPcmFile, ducking);
        }
    }
    ReportProgress(kProgressMixed, kProgressTotal);
    if (IsStopped())
        return 0;
    if (mixed && (IsTrial() || ConvertPcmToAudio(m_job.mixPcmFile, output, stop, reason)))
        return 1;
    if (!IsStopped())
        m_errorText = WithReason(kMixFailed, reason);
    return 0;
}

void CLongTextToVoiceWorker::ReportProgress(int done, int total) {
    if (m_progress && !IsTrial())
        m_progress->OnLongTextItemProgress(m_job.path, done, total);
}

void CLongTextToVoiceWorker::RemoveEmptyOutput() {
    if (!IsTrial() && !m_job.outputFile.empty() && GetFileSizeByName(m_job.outputFile) == 0)
        DeleteFileIfExists(m_job.outputFile);
}
