/*
 * Recognises speech in an audio file by cutting it into chunk files and posting each chunk to the
 * recognition gateway with the account's token. Start clears the last result, takes a token from
 * m_tokenSource or from the shared cache through EnsureSpeechToken, and runs Recognize. Recognize
 * reuses earlier chunks while the source's size and modification time match, and otherwise splits
 * again through m_splitter. Each chunk is read whole into memory and sent by a CChunkUpload, whose
 * libcurl progress callback feeds OnProgress and Report and aborts on a stop. ParseResult turns
 * each JSON reply into text lines or an error text.
 */
#include "net/cloud/CFlashRecognizer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "foundation/FileHandle.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/OneLineText.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "foundation/UrlCode.h"
#include "net/CCurlHttpBase.h"
#include "net/CServiceSettings.h"
#include "net/JsonReply.h"
#include "net/SpeechToken.h"

namespace {

constexpr size_t kReadBlock = 2048;        // bytes read between stop checks
constexpr double kUploadStart = 50.0;      // percent when the uploads begin
constexpr double kUploadShare = 40.0;      // percent all uploads together cover
constexpr size_t kServiceMessageMax = 80;  // characters of a service message kept in the error text

// What the service answers when it refuses the account or its project key.
bool IsAccountRejection(const std::string& message) {
    // Matched anywhere in the message, so a longer code containing either word counts as well.
    return message.find("APPKEY_NOT_EXIST") != std::string::npos || message.find("ACCESS_DENIED") != std::string::npos;
}

// The source's size and modification time; false when it cannot be read.
bool SourceStamp(const std::wstring& path, int64_t* size, int64_t* mtime) {
    // mtime is in nanoseconds (seconds times 1e9 plus st_mtim's nanosecond part), so two writes
    // within one second still differ.
    struct stat info {};
    if (::stat(PathToSystem(path).c_str(), &info) != 0)
        return false;
    *size = info.st_size;
    *mtime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

}  // namespace

// One chunk upload: a POST of a buffer the recogniser owns (never copied), with the transfer's
// progress going to the recogniser, which also aborts it when stopped.
class CFlashRecognizer::CChunkUpload : public CCurlHttpBase {
public:
    // Keeps a reference to body, so the buffer must outlive the request.
    CChunkUpload(CFlashRecognizer& owner, const std::string& body) : m_owner(owner), m_body(body) {}

protected:
    // The buffer goes by pointer with an explicit size, so zero bytes in audio do not cut it
    // short; NOPROGRESS 0 is what makes libcurl call the transfer callback at all.
    bool curSetOptExtra() override {
        CURL* h = handle();
        CURLcode code = curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "POST");
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, CURLOPT_POSTFIELDS, m_body.data());
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CChunkUpload::OnTransfer);
        if (code == CURLE_OK)
            code = curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m_owner);
        // Stops at the first option that fails; that code then goes to Fail, whose result is
        // returned.
        return code == CURLE_OK || Fail(code);
    }

private:
    // A non-zero return from OnProgress makes libcurl abort the transfer with
    // CURLE_ABORTED_BY_CALLBACK.
    static int OnTransfer(void* owner, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded) {
        return static_cast<CFlashRecognizer*>(owner)->OnProgress(downloadTotal, downloaded, uploadTotal, uploaded);
    }

    CFlashRecognizer& m_owner;
    const std::string& m_body;
};

// Only the gateway values come from the current settings; the account comes later through
// SetAccount.
CFlashRecognizer::CFlashRecognizer(const std::wstring& sourcePath) : m_sourcePath(sourcePath) {
    const auto settings = CServiceSettings::Current();
    m_gateway.url = settings->recognitionUrl;
    m_gateway.caFile = settings->caFile;
    m_gateway.connectTimeoutMs = settings->connectTimeoutMs;
    m_gateway.stallLimitMs = settings->stallLimitMs;
}

// The chunk files are removed with the object, including any kept for a retry after a refused
// account.
CFlashRecognizer::~CFlashRecognizer() { DeleteChunks(); }

void CFlashRecognizer::SetAccount(const std::string& accessKeyId, const std::string& accessKeySecret,
                                  const std::string& appKey) {
    m_accessKeyId = accessKeyId;
    m_accessKeySecret = accessKeySecret;
    m_appKey = appKey;
}

int CFlashRecognizer::CreateToken(const std::string& accessKeyId, const std::string& accessKeySecret) {
    return RequestSpeechToken(accessKeyId, accessKeySecret);
}

// Each run resets the result, the error, the reported percent and the token, so a second Start
// reports again from its first whole percent.
bool CFlashRecognizer::Start(bool quiet) {
    m_text.clear();
    m_errorText.clear();
    m_quiet = quiet;
    m_reported = -1;
    m_token.clear();
    bool ready = false;
    if (m_tokenSource) {
        ready = m_tokenSource(m_accessKeyId, m_accessKeySecret, &m_token);
    } else if (!m_accessKeyId.empty() && EnsureSpeechToken(m_accessKeyId, m_accessKeySecret)) {
        m_token = SpeechTokenCache::Instance().Token(m_accessKeyId);
        ready = !m_token.empty();
    }
    if (!ready) {
        m_errorText = kSpeechTokenFailedText;
        return false;
    }
    return Recognize();
}

std::vector<std::wstring> CFlashRecognizer::SplitSource(const std::wstring& sourcePath) {
    // Without a splitter there is nothing to cut the source with, which counts as a source error.
    if (!m_splitter) {
        m_errorText = L"源文件解析异常";
        return {};
    }
    std::wstring error;
    auto chunks = m_splitter(
        sourcePath, m_stop, [this](double percent) { Report(percent); }, &error);
    // The splitter's error is taken only when no chunks came back; chunks returned together with
    // an error text are still used.
    if (chunks.empty() && !error.empty())
        m_errorText = error;
    return chunks;
}

// Current only when chunks exist, the source's stamp reads and matches the one stored at the
// split, and each chunk file is non-empty; a source rewritten at the same size still differs by
// mtime.
bool CFlashRecognizer::ChunksAreCurrent() const {
    int64_t size = -1, mtime = -1;
    if (m_chunks.empty() || !SourceStamp(m_sourcePath, &size, &mtime) || size != m_chunkSourceSize ||
        mtime != m_chunkSourceMtime)
        return false;
    return std::all_of(m_chunks.begin(), m_chunks.end(),
                       [](const std::wstring& chunk) { return GetFileSizeByPath(chunk) > 0; });
}

void CFlashRecognizer::DeleteChunks() {
    for (const std::wstring& chunk : m_chunks)
        DeleteFileIfExists(chunk);
    m_chunks.clear();
    // -1 is never a real stamp, so ChunksAreCurrent fails until the next split stores one.
    m_chunkSourceSize = m_chunkSourceMtime = -1;
}

bool CFlashRecognizer::Recognize() {
    if (!ChunksAreCurrent()) {
        DeleteChunks();
        int64_t size = -1, mtime = -1;
        const bool stamped = SourceStamp(m_sourcePath, &size, &mtime);
        m_chunks = SplitSource(m_sourcePath);
        if (m_chunks.empty()) {
            if (m_errorText.empty())
                m_errorText = IsStopped() ? L"操作中断" : L"源文件解析异常";
            return false;
        }
        // A source whose stamp could not be read keeps -1, so its chunks are never reused.
        if (stamped) {
            m_chunkSourceSize = size;
            m_chunkSourceMtime = mtime;
        }
    }

    // m_chunkIndex is a member because OnProgress reads it during the upload to place the percent.
    for (m_chunkIndex = 0; m_chunkIndex < static_cast<int>(m_chunks.size()); ++m_chunkIndex) {
        if (IsStopped()) {
            m_errorText = L"操作中断";
            break;
        }
        m_reply.clear();
        const CURLcode code = PostChunk(m_chunks[m_chunkIndex]);
        if (code != CURLE_OK) {
            if (m_errorText.empty())
                m_errorText = code == CURLE_ABORTED_BY_CALLBACK || IsStopped() ? L"操作中断" : L"请求服务失败";
            break;
        }
        const std::wstring text = ParseResult(m_reply);
        // ParseResult reports through m_errorText, not its return value, so the check comes after
        // each chunk; m_text then keeps the text of the chunks before the failing one.
        if (!m_errorText.empty())
            break;
        m_text += text;
    }
    // shrink_to_fit frees the last reply's memory instead of holding it until the next run.
    m_reply.clear();
    m_reply.shrink_to_fit();

    // On success the bar reaches the end of the upload share, 50 + 40 = 90 percent.
    if (m_errorText.empty())
        Report(kUploadStart + kUploadShare);
    // Only a refused account is tried again with the same chunks.
    if (m_errorText != kAccountRejectedText)
        DeleteChunks();
    return m_errorText.empty();
}

std::string CFlashRecognizer::BuildUrl(const std::wstring& chunkPath, const std::string& token) const {
    // The chunk's file extension, lower-cased in ASCII, names the format.
    std::wstring format = GetFileExt(chunkPath);
    StrLowerAscii(format);
    // The values are encoded: a key or token from a server can never add a parameter.
    return m_gateway.url + "?appkey=" + FormUrlEncode(m_appKey, false) + "&token=" + FormUrlEncode(token, false) +
           "&format=" + FormUrlEncode(Unicode2Utf8(format), false) + "&sample_rate=" + std::to_string(kSampleRate);
}

CURLcode CFlashRecognizer::PostChunk(const std::wstring& path) {
    const int64_t size = GetFileSizeByPath(path);
    // A missing or empty chunk file is never opened and gives a read error.
    UniqueFile file(size > 0 ? std::fopen(PathToSystem(path).c_str(), "rb") : nullptr);
    if (!file)
        return CURLE_READ_ERROR;
    // The chunk is held once, as the upload buffer; the split bounds its size.
    std::string body(static_cast<size_t>(size), '\0');
    // Reading 2048 bytes at a time lets a stop be seen between blocks; a short read is an error,
    // since the size was taken before opening.
    for (size_t done = 0; done < body.size();) {
        if (IsStopped())
            return CURLE_ABORTED_BY_CALLBACK;
        const size_t want = std::min(kReadBlock, body.size() - done);
        if (std::fread(body.data() + done, 1, want, file.get()) != want)
            return CURLE_READ_ERROR;
        done += want;
    }
    file.reset();

    // body is declared before upload and so outlives it, as CChunkUpload's reference requires.
    CChunkUpload upload(*this, body);
    upload.setUrl(BuildUrl(path, m_token));
    upload.setCaFile(m_gateway.caFile);
    upload.setConnectTimeout(m_gateway.connectTimeoutMs);
    upload.setStallLimit(m_gateway.stallLimitMs);
    // The explicit Content-Type replaces libcurl's form-encoded default for POSTFIELDS.
    if (!upload.curAppendHeader("Content-Type:application/octet-stream") ||
        !upload.curAppendHeader("Content-Length:" + std::to_string(body.size())))
        return CURLE_OUT_OF_MEMORY;
    if (!upload.request()) {
        const int code = upload.getCurlCode();
        // A failure without a libcurl code of its own becomes CURLE_FAILED_INIT, which Recognize
        // reports as a request failure.
        return code != CURLE_OK ? static_cast<CURLcode>(code) : CURLE_FAILED_INIT;
    }
    m_reply = upload.takeResponse();
    return CURLE_OK;
}

int CFlashRecognizer::OnProgress(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) {
    if (!m_quiet && !m_chunks.empty()) {
        double r = 0;
        // Upload counts for half and the reply for the other half; with 4 chunks, index 1 and half
        // of the upload sent without a download total, r is 0.25 and the percent is 50 + 1.25 / 4
        // * 40 = 62.5.
        if (downloadTotal != 0 && uploadTotal != 0)
            r = static_cast<double>(uploaded) / uploadTotal * 0.5 +
                static_cast<double>(downloaded) / downloadTotal * 0.5;
        else if (uploadTotal != 0)
            r = static_cast<double>(uploaded) / uploadTotal * 0.5;
        const double count = static_cast<double>(m_chunks.size());
        Report(kUploadStart + (m_chunkIndex + std::clamp(r, 0.0, 1.0)) / count * kUploadShare);
    }
    // A stop makes libcurl abort, and Recognize then shows the stop text.
    return IsStopped() ? 1 : 0;
}

// m_percent keeps the exact value; after Start sets m_reported to -1, 65.2 and then 65.9 reach
// m_progress only once, as 65.
void CFlashRecognizer::Report(double percent) {
    m_percent = percent;
    // libcurl calls back many times a second; the row only hears of a new whole percent.
    const int whole = static_cast<int>(percent);
    if (m_quiet || !m_progress || whole == m_reported)
        return;
    m_reported = whole;
    m_progress(whole);
}

std::wstring CFlashRecognizer::ParseResult(const std::string& reply) {
    Json::Value root;
    std::string message;
    // A reply that is not a JSON object, or has no string message, counts as a broken answer.
    if (!ParseJsonObject(reply, root) || !JsonStringMember(root, "message", message)) {
        m_errorText = L"识别服务返回异常";
        return {};
    }
    if (message != "SUCCESS") {
        if (IsAccountRejection(message)) {
            // This exact text is what makes Recognize keep the chunk files.
            m_errorText = kAccountRejectedText;
        } else {
            // The service's own words in one line, shortened, so that the failure list can tell
            // causes apart.
            m_errorText = L"识别服务返回错误:" + ReplyLineText(message).substr(0, kServiceMessageMax);
        }
        return {};
    }
    // A success without a sentence array is no answer: taking it for silence would lose the
    // chunk's words without a trace. Silence comes as an empty array.
    const Json::Value* result = JsonObjectMember(root, "flash_result");
    const Json::Value* sentences = result ? JsonArrayMember(*result, "sentences") : nullptr;
    if (!sentences) {
        m_errorText = L"识别服务返回异常";
        return {};
    }
    std::wstring text;
    // Each sentence's text becomes one line; a sentence that is not an object or lacks a string
    // text is skipped, and an empty array gives empty text.
    for (const Json::Value& sentence : *sentences) {
        std::string piece;
        if (sentence.isObject() && JsonStringMember(sentence, "text", piece))
            text += Utf82Unicode(piece) + L"\n";
    }
    return text;
}
