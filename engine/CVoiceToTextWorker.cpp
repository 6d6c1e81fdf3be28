/*
 * Recognises the speech in one media file, writes the text as a UTF-16LE file with CRLF line ends
 * and converts that file into the job's output file. The constructor connects the recognizer to
 * the context's gateway and token source, to a chunk splitter and to the progress handler. Run
 * picks an account, starts recognition and, while the account is rejected, climbs a credential
 * ladder. It then writes the text and converts it, checking for a stop between stages. Failure
 * paths go through End, which deletes the chunks and returns 0.
 */
#include "engine/CVoiceToTextWorker.h"

#include <string>
#include <vector>

#include "engine/IProgressHandler.h"
#include "engine/ReasonText.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "media/CAudioChunkSplitter.h"
#include "media/MediaRunners.h"
#include "net/cloud/CFlashRecognizer.h"

namespace {

constexpr int kProgressStarted = 1;
constexpr int kProgressTextWritten = 95;
constexpr int kProgressConverted = 99;

}  // namespace

CVoiceToTextWorker::CVoiceToTextWorker(const CMediaTextJob& job, const std::wstring& language, IEngineContext* context)
    : m_job(job),
      m_language(language),
      m_context(context),
      m_recognizer(std::make_unique<CFlashRecognizer>(job.path)) {
    m_recognizer->SetGateway(context->GetRecognitionGateway());
    // The token callback captures the raw context pointer, so the context must stay alive while
    // the recognizer can still ask for a token.
    m_recognizer->SetTokenSource([context](const std::string& id, const std::string& secret, std::string* token) {
        return context->EnsureSpeechToken(id, secret, token);
    });
    // The chunk limit is read when the split runs.
    m_recognizer->SetSplitter(
        [this](const std::wstring& source, const std::atomic<bool>& stop, const std::function<void(double)>& progress,
               std::wstring* error) { return SplitIntoChunks(source, stop, progress, error, m_chunkLimit); });
    // Recognizer progress uses the capped call, while Run's own stage marks use ReportProgress.
    m_recognizer->SetProgressCallback([this](int percent) {
        if (m_progress)
            m_progress->OnVoiceItemProgressCapped(m_job.path, percent, 100);
    });
}

CVoiceToTextWorker::~CVoiceToTextWorker() = default;

// The recognizer ends its current work, and the flag makes Run leave through End at its next
// check.
void CVoiceToTextWorker::Stop() {
    m_recognizer->Stop();
    m_stop.store(true);
}

std::wstring CVoiceToTextWorker::GetText() const { return m_recognizer->GetText(); }

std::wstring CVoiceToTextWorker::GetError() const { return m_recognizer->GetErrorText(); }

void CVoiceToTextWorker::ReportProgress(int percent) {
    if (m_progress)
        m_progress->OnVoiceItemProgress(m_job.path, percent, 100);
}

// If a stop left no reason, the error becomes 操作中断, so a stopped run never ends with an empty
// error.
int CVoiceToTextWorker::End() {
    m_recognizer->DeleteChunks();
    if (IsStopped() && m_recognizer->GetErrorText().empty())
        m_recognizer->SetErrorText(L"操作中断");
    return 0;
}

int CVoiceToTextWorker::SelectAccount(bool refetch, SpeechCredentialSet set) {
    // The return reports only the refetch; without a refetch it is always 1.
    const int result = refetch ? (m_context->RefetchSpeechCredentials() ? 1 : 0) : 1;
    std::string accessKeyId, accessKeySecret, appKey;
    // An unknown set leaves the three values empty: the token request then fails.
    m_context->GetRecognitionCredentials(set, m_language, &accessKeyId, &accessKeySecret, &appKey);
    m_recognizer->SetAccount(accessKeyId, accessKeySecret, appKey);
    return result;
}

bool CVoiceToTextWorker::IsRejected() const {
    return m_recognizer->GetErrorText() == CFlashRecognizer::kAccountRejectedText;
}

// Loops at most kRetriesPerSet times, and only while the error text is exactly the
// rejected-account text, choosing an account again each time. It returns false, with an error set,
// only on a stop or a failed refetch. Any other error ends the loop and returns true.
bool CVoiceToTextWorker::RetryRejected(bool refetch, SpeechCredentialSet set) {
    for (int i = 0; i < kRetriesPerSet && IsRejected(); ++i) {
        if (IsStopped()) {
            m_recognizer->SetErrorText(L"操作中断");
            return false;
        }
        if (!SelectAccount(refetch, set)) {
            m_recognizer->SetErrorText(L"获取阿里云账号失败");
            return false;
        }
        m_recognizer->Start(true);
    }
    return true;
}

int CVoiceToTextWorker::Run() {
    const std::wstring outputFolder = GetFileDir(m_job.outputFile, true);
    if (!outputFolder.empty() && !PathIsDir(outputFolder) && !CreateFolderPath(outputFolder)) {
        m_recognizer->SetErrorText(L"创建输出目录失败");
        return End();
    }
    ReportProgress(kProgressStarted);
    if (IsStopped())
        return End();
    // The first attempt uses the first set without a refetch, so its return is always 1 and is
    // ignored.
    SelectAccount(false, SpeechCredentialSet::First);

    bool recognised = m_recognizer->Start(false);
    if (!recognised) {
        // The ladder is the first set with refetches, then the second set as it is. If the first
        // set clears the rejection, the second call's loop does not run.
        if (!RetryRejected(true, SpeechCredentialSet::First) || !RetryRejected(false, SpeechCredentialSet::Second))
            return End();
        // The retries' Start results are not kept, so success after the ladder is judged by an
        // empty error text.
        recognised = m_recognizer->GetErrorText().empty();
    }
    // Chunks are no longer needed once no retry follows.
    m_recognizer->DeleteChunks();
    // The later stages may overwrite the error text, so the recognition's own failure is saved
    // here and restored at the end for a partial result.
    const std::wstring failure = m_recognizer->GetErrorText();
    // Nothing recognised fails at once; partial text carries on so it is still written and
    // converted.
    if (!recognised && m_recognizer->GetText().empty())
        return End();
    // A recognition that failed after some chunks still leaves what it recognised, and fails.
    if (IsStopped())
        return End();
    if (!WriteTextFile(m_recognizer->GetText(), m_job.textFile)) {
        m_recognizer->SetErrorText(L"创建文本文件失败");
        return End();
    }
    ReportProgress(kProgressTextWritten);
    if (IsStopped())
        return End();
    std::wstring reason;
    // The conversion polls the stop lambda, and a stop during it is reported as 操作中断 instead of
    // the conversion's reason.
    if (!ConvertDocument(
            m_job.textFile, m_job.outputFile, [this] { return IsStopped(); }, reason)) {
        m_recognizer->SetErrorText(IsStopped() ? L"操作中断" : WithReason(L"输出文件格式转换失败", reason));
        return End();
    }
    ReportProgress(kProgressConverted);
    // A partial recognition has written both files but still returns 0 with its original error.
    // This path skips End because the chunks were already deleted.
    if (!recognised) {
        m_recognizer->SetErrorText(failure);
        return 0;
    }
    return 1;
}

std::vector<std::wstring> CVoiceToTextWorker::SplitIntoChunks(const std::wstring& source, const std::atomic<bool>& stop,
                                                              const std::function<void(double)>& progress,
                                                              std::wstring* error, int64_t chunkLimit) {
    CAudioChunkSplitter splitter(&stop);
    splitter.SetChunkLimit(chunkLimit);
    splitter.SetProgressCallback(progress);
    // The splitter's error text is copied out even when chunks came back.
    std::vector<std::wstring> chunks = splitter.Split(source, GetPcmFolder());
    *error = splitter.GetErrorText();
    return chunks;
}

int CVoiceToTextWorker::WriteTextFile(const std::wstring& text, const std::wstring& path) {
    const std::wstring folder = GetFileDir(path, false);
    if (!folder.empty() && !CreateFolderPath(folder))
        return 0;
    // Each LF gets a CR in front of it; for example "a\nb" becomes "a\r\nb". The reserve leaves
    // room for one added CR per 16 characters.
    std::wstring crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    // The FF FE byte-order mark comes before the UTF-16LE bytes.
    const std::string bytes = "\xFF\xFE" + WideToUtf16LeBytes(crlf);
    return WriteWholeFile(path, bytes.data(), bytes.size()) ? 1 : 0;
}
