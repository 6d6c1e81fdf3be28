#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// Translates a text through the translation service: the text is cut into pieces of at most
// 1500 characters that end after their last sentence mark, each piece goes out as one signed
// GET (up to `tries` times) and the translated pieces are joined in order.
//
// Threads: constructed, run and read on one pool worker. Stop comes from another thread at any
// time: it sets an atomic flag that ends the request in flight and the run before its next
// piece; what was translated before it stays and counts as the result.
// Failures: a piece that fails every try fails the run (no gap passes for a translation): Run
// returns 0 and GetErrorText says why (the last try's reason). The key is used only inside the
// signature: it is never sent, logged or kept anywhere else.
class CTranslateWorker {
public:
    static constexpr size_t kChunkLength = 1500;  // characters per request at most
    static constexpr int kMinTries = 6;
    static constexpr int kMaxTries = 50;

    // from is "auto"; tries is clamped to kMinTries..kMaxTries.
    CTranslateWorker(const std::wstring& sourceText, const std::wstring& appId, const std::wstring& key,
                     const std::string& to, int tries);
    CTranslateWorker(const CTranslateWorker&) = delete;
    CTranslateWorker& operator=(const CTranslateWorker&) = delete;

    // 1 when every piece was translated (or the run stopped after something was), else 0 (at
    // once for an empty source text).
    int Run();
    // One piece: 1 when the reply carried translations (appended to the result), else 0.
    int TranslateChunk(const std::wstring& piece);
    std::wstring GetResult() const { return m_result; }
    // Why the run failed; empty after a success, a stop or an empty source text.
    std::wstring GetErrorText() const { return m_errorText; }
    // Any thread; the run ends before its next piece.
    void Stop() { m_stop = true; }

    // The file LoadSourceFile reads (UTF-16LE text, a byte-order mark dropped).
    void SetSourceFile(const std::wstring& path) { m_sourceFile = path; }
    // 1 and the file's text (up to its first zero) as the source text; 0 when it cannot be read.
    int LoadSourceFile();

    int GetTries() const { return m_tries; }
    // Length of the piece that starts at `start`: the next kChunkLength characters (or the
    // rest), cut after the last sentence mark among them; a run of "." or "。" counts at its
    // last mark. The whole chunk when it holds no mark. 0 at the end of the text.
    static size_t PieceLength(const std::wstring& text, size_t start);

private:
    std::string m_from = "auto";
    std::string m_to;
    std::wstring m_sourceFile;
    std::wstring m_sourceText;
    std::wstring m_result;
    std::wstring m_errorText;
    std::wstring m_lastReason;  // why the last TranslateChunk failed
    std::wstring m_appId;
    std::wstring m_key;
    std::atomic<bool> m_stop{false};
    int m_tries;
};
