#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/cloud/CNlsSynthesizer.h"

// Recognises one audio or video file with the speech vendor's flash-recognition service: makes
// sure a token is ready, has the source cut into MP3 chunks, uploads the chunks one after the
// other (one HTTPS POST each) and joins the recognised sentences, each followed by "\n".
//
// Threads: one worker thread calls everything but Stop; Stop may come from any thread and only
// sets the flag that the split, the chunk loop and the upload poll (an upload ends at its next
// progress callback).
// Chunks: made by the splitter the owner sets (the media module's), kept between the starts of
// one source while nothing about them changed, so that a retry with another account does not
// cut the source again; deleted when a start fails for any other reason, when it succeeds, and
// with the object.
// Failures: Start returns false and GetErrorText holds one fixed message; the text of the chunks
// recognised before the failure stays in GetText.
class CFlashRecognizer {
public:
    static constexpr int kSampleRate = 16000;  // Hz, the chunks' and the query's
    // The error text that marks an account the service refused; the owner retries with another.
    static constexpr const wchar_t* kAccountRejectedText = L"请求参数有误";

    // Cuts source into chunk files: their paths in order, or empty with *error set (an empty
    // error leaves the message to the recogniser). progress gets 0 to 50 percent.
    using SourceSplitter = std::function<std::vector<std::wstring>(
        const std::wstring& source, const std::atomic<bool>& stop, const std::function<void(double percent)>& progress,
        std::wstring* error)>;
    // Receives the row's progress in percent (0 to 90).
    using ProgressCallback = std::function<void(int percent)>;

    explicit CFlashRecognizer(const std::wstring& sourcePath);
    ~CFlashRecognizer();
    CFlashRecognizer(const CFlashRecognizer&) = delete;
    CFlashRecognizer& operator=(const CFlashRecognizer&) = delete;

    void SetAccount(const std::string& accessKeyId, const std::string& accessKeySecret, const std::string& appKey);
    // Address and bounds of the service (the full flash-recognition URL). Uploads have no total
    // time-out: the stall limit ends one that stopped moving.
    void SetGateway(const CNlsGateway& gateway) { m_gateway = gateway; }
    // Unset: EnsureSpeechToken and the process's token cache.
    void SetTokenSource(CNlsSynthesizer::TokenSource source) { m_tokenSource = std::move(source); }
    void SetSplitter(SourceSplitter splitter) { m_splitter = std::move(splitter); }
    void SetProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }

    // One recognition; quiet reports no progress (retries). True when every chunk was recognised.
    bool Start(bool quiet);
    void Stop() { m_stop.store(true); }
    bool IsStopped() const { return m_stop.load(); }

    const std::wstring& GetText() const { return m_text; }
    const std::wstring& GetErrorText() const { return m_errorText; }
    // The owner's own messages go into the same text.
    void SetErrorText(const std::wstring& text) { m_errorText = text; }

    // The chunk paths of the source, in order; empty on failure, with the error text set when
    // the splitter named a reason.
    std::vector<std::wstring> SplitSource(const std::wstring& sourcePath);
    // Deletes the chunk files kept for retries.
    void DeleteChunks();

    // The text of one reply: each sentence followed by "\n". Sets the error text when the reply
    // is no recognition result: "请求参数有误" for a refused account, otherwise a message naming
    // the service's answer, so that a lost chunk never passes as silence.
    std::wstring ParseResult(const std::string& reply);

    // The vendor's token request for the account: 0 when the cache holds a token afterwards.
    static int CreateToken(const std::string& accessKeyId, const std::string& accessKeySecret);

private:
    class CChunkUpload;

    bool Recognize();
    // Uploads one chunk file into m_reply; libcurl's code.
    CURLcode PostChunk(const std::wstring& path);
    // libcurl's transfer progress (bytes); non-zero aborts the transfer.
    int OnProgress(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded);
    // True when the kept chunks still belong to the source as it is now.
    bool ChunksAreCurrent() const;
    void Report(double percent);
    std::string BuildUrl(const std::wstring& chunkPath, const std::string& token) const;

    std::string m_accessKeyId, m_accessKeySecret, m_appKey;
    std::atomic<bool> m_stop{false};
    const std::wstring m_sourcePath;
    std::wstring m_text;
    std::wstring m_errorText;
    ProgressCallback m_progress;
    std::string m_reply;  // the body of the current upload's reply
    bool m_quiet = false;
    double m_percent = 0;  // the last progress, 0 to 90
    int m_reported = -1;   // the last whole percent handed to the callback
    std::vector<std::wstring> m_chunks;
    int64_t m_chunkSourceSize = -1;   // bytes of the source when the chunks were cut
    int64_t m_chunkSourceMtime = -1;  // its modification time then, nanoseconds
    int m_chunkIndex = 0;
    std::string m_token;  // of the current start

    CNlsGateway m_gateway;
    CNlsSynthesizer::TokenSource m_tokenSource;
    SourceSplitter m_splitter;
};
