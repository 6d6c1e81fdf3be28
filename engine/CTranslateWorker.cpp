#include "engine/CTranslateWorker.h"

#include <algorithm>
#include <random>
#include <string_view>

#include <json/value.h>

#include "engine/ReasonText.h"
#include "foundation/Digest.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "foundation/UrlCode.h"
#include "net/CCurlFanyiQuery.h"
#include "net/CServiceSettings.h"
#include "net/JsonReply.h"

namespace {

constexpr const wchar_t* kPieceFailed = L"翻译失败";
constexpr const wchar_t* kRequestFailed = L"翻译请求失败";

constexpr std::wstring_view kDelimiters = L",.:;\"!?\uFF0C\u3002\uFF1A\uFF1B\u201C\u201D\uFF01\uFF1F";

bool IsCut(wchar_t mark, wchar_t next) {
    if (kDelimiters.find(mark) == std::wstring_view::npos)
        return false;
    // Inside a run of full stops only the last one ends the piece.
    return !((mark == L'.' || mark == L'\u3002') && next == mark);
}

// A value between 0 and RAND_MAX, as the service's salt.
int DrawSalt() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, RAND_MAX)(generator);
}

}  // namespace

CTranslateWorker::CTranslateWorker(const std::wstring& sourceText, const std::wstring& appId, const std::wstring& key,
                                   const std::string& to, int tries)
    : m_to(to),
      m_sourceText(sourceText),
      m_appId(appId),
      m_key(key),
      m_tries(std::clamp(tries, kMinTries, kMaxTries)) {}

size_t CTranslateWorker::PieceLength(const std::wstring& text, size_t start) {
    if (start >= text.size())
        return 0;
    const size_t chunk = std::min(kChunkLength, text.size() - start);
    for (size_t i = chunk; i-- > 0;) {
        // The character after the chunk counts as its end, whatever the text holds there.
        const wchar_t next = i + 1 < chunk ? text[start + i + 1] : L'\0';
        if (IsCut(text[start + i], next))
            return i + 1;
    }
    return chunk;
}

int CTranslateWorker::Run() {
    m_errorText.clear();
    if (m_sourceText.empty())
        return 0;
    size_t position = 0;
    while (!m_stop && position < m_sourceText.size()) {
        const size_t length = PieceLength(m_sourceText, position);
        const std::wstring piece = m_sourceText.substr(position, length);
        bool translated = false;
        for (int attempt = 0; attempt < m_tries && !m_stop && !translated; ++attempt)
            translated = TranslateChunk(piece) == 1;
        if (!translated && !m_stop) {
            // A gap would pass for a whole translation: the run fails with the last try's reason.
            m_errorText = m_lastReason.empty() ? std::wstring(kPieceFailed) : m_lastReason;
            return 0;
        }
        position += length;
    }
    // A stop keeps what was translated before it.
    return m_result.empty() ? 0 : 1;
}

int CTranslateWorker::TranslateChunk(const std::wstring& piece) {
    m_lastReason.clear();
    const auto settings = CServiceSettings::Current();
    if (settings->translateUrl.empty()) {
        m_lastReason = WithReason(kPieceFailed, L"没有翻译服务地址");
        return 0;
    }
    const std::string appId = Unicode2Utf8(m_appId);
    const std::string text = Unicode2Utf8(piece);
    const std::string salt = std::to_string(DrawSalt());
    const std::string sign = Md5HexOfString(appId + text + salt + Unicode2Utf8(m_key), HexCase::Lower);
    // Every value is encoded: the service's own values come out unchanged, and an app id or a
    // language code can never add a parameter of its own.
    const std::string url = settings->translateUrl + "?q=" + UrlEncode(text, false) +
                            "&from=" + UrlEncode(m_from, false) + "&to=" + UrlEncode(m_to, false) +
                            "&appid=" + UrlEncode(appId, false) + "&salt=" + salt + "&sign=" + sign;

    CCurlFanyiQuery query(url, "", 0, 0, false);
    query.UseServiceBounds(*settings);
    query.setStopFlag(&m_stop);
    if (!query.request()) {
        // libcurl's message or the status; the request's URL (with its signature) stays out.
        m_lastReason = WithReason(kRequestFailed, query.GetErrorText());
        return 0;
    }

    Json::Value root;
    if (!ParseJsonObject(std::string_view(query.getResponse(), query.getResponseSize()), root)) {
        m_lastReason = WithReason(kPieceFailed, L"回复不是JSON");
        return 0;
    }
    if (JsonHasValue(root, "error_code")) {
        // Any code is a refusal; one that is no text and no 64-bit whole number is named "?".
        std::string code = "?", message;
        JsonScalarText(root, "error_code", code);
        JsonStringMember(root, "error_msg", message);
        m_lastReason =
            WithReason(kPieceFailed, Utf82Unicode("error_code " + code + (message.empty() ? "" : " " + message)));
        return 0;
    }
    const Json::Value* results = JsonArrayMember(root, "trans_result");
    if (!results || results->empty()) {
        m_lastReason = WithReason(kPieceFailed, L"回复没有翻译结果");
        return 0;
    }
    std::wstring translated;
    for (const Json::Value& item : *results) {
        std::string dst;
        if (!JsonStringMember(item, "dst", dst)) {
            m_lastReason = WithReason(kPieceFailed, L"回复没有翻译结果");
            return 0;
        }
        translated += Utf82Unicode(dst);
    }
    m_result += translated;
    return 1;
}

int CTranslateWorker::LoadSourceFile() {
    std::wstring text;
    if (m_sourceFile.empty() || !ReadFileAsUtf16(m_sourceFile, text))
        return 0;
    m_sourceText = text.substr(0, text.find(L'\0'));
    return 1;
}
