/*
 * Plays the flash-recognition endpoint. Each request routed to kPath is read into a CFlashUpload
 * and checked in a fixed order: method, appkey, token owner, format, sample rate, content type,
 * non-empty body, then the MP3 frames. It is then refused, given a forced answer or recognised.
 * Every request that reaches the checks is appended to m_uploads with its verdict, and that
 * verdict is also copied into the request. OnRequest holds m_mutex from the checks on, so the
 * token-owner and sentence functions run under that lock.
 */
#include "tests/support/CFlashRecognizerStandIn.h"

#include "tests/support/StandInJson.h"
#include "tests/support/StandInMp3.h"

namespace {

// The service status put in every successful reply; refusals carry their own status numbers.
constexpr int kSuccess = 20000000;

// Exact, case-sensitive comparison, so "MP3" or "16000 " fails.
bool IsOneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* item : allowed) {
        if (value == item)
            return true;
    }
    return false;
}

}  // namespace

CFlashRecognizerStandIn::CFlashRecognizerStandIn(CStandInServer& server) {
    server.Route(kPath, [this](CStandInRequest& r) { return OnRequest(r); });
}

void CFlashRecognizerStandIn::AddAppKey(const std::string& appkey, const std::string& accessKeyId) {
    std::lock_guard lock(m_mutex);
    m_appkeys[appkey] = accessKeyId;
}

void CFlashRecognizerStandIn::SetTokenOwner(TokenOwner owner) {
    std::lock_guard lock(m_mutex);
    m_tokenOwner = std::move(owner);
}

void CFlashRecognizerStandIn::SetSentences(SentenceFunction sentences) {
    std::lock_guard lock(m_mutex);
    m_sentences = std::move(sentences);
}

// Sets all three at once; OnRequest consumes them. For example, after=2, times=1: the next two
// uploads that pass the checks are recognised (after goes 2 to 1 to 0), the third gets answer
// (times goes 1 to 0), and later ones are recognised again. A negative times never runs out.
void CFlashRecognizerStandIn::SetAnswer(Answer answer, int times, int after) {
    std::lock_guard lock(m_mutex);
    m_answer = answer;
    m_answerTimes = times;
    m_answerAfter = after;
}

std::vector<CFlashUpload> CFlashRecognizerStandIn::Uploads() const {
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

int CFlashRecognizerStandIn::RecognisedCount() const {
    std::lock_guard lock(m_mutex);
    return m_recognised;
}

std::string CFlashRecognizerStandIn::DefaultSentence(const CFlashUpload& upload) {
    return "chunk " + std::to_string(upload.index) + " " + std::to_string(upload.samples);
}

// Builds the JSON error body with an empty result; the HTTP status and the service status are
// passed separately.
CStandInResponse CFlashRecognizerStandIn::Reply(int httpStatus, int status, const std::string& message) {
    Json::Value reply;
    reply["task_id"] = "stand-in-task";
    reply["result"] = "";
    reply["status"] = status;
    reply["message"] = message;
    return {httpStatus, "application/json; charset=utf-8", standin::JsonText(reply)};
}

CStandInResponse CFlashRecognizerStandIn::OnRequest(CStandInRequest& request) {
    CFlashUpload upload;
    upload.appkey = request.Param("appkey");
    upload.token = request.Param("token");
    upload.format = request.Param("format");
    upload.sampleRate = request.Param("sample_rate");
    upload.contentType = request.Header("Content-Type");
    upload.expectContinue = request.Header("Expect") == "100-continue";
    // The request is read before the lock is taken; only the checks and the records below need
    // m_mutex.
    upload.bytes = request.body.size();

    std::lock_guard lock(m_mutex);
    // Records the upload with its verdict, mirrors the verdict into the request and builds the
    // error reply, so each refusal leaves one entry in m_uploads with index -1.
    auto refuse = [&](int httpStatus, int status, const std::string& verdict, const std::string& message) {
        upload.verdict = verdict;
        request.verdict = verdict;
        m_uploads.push_back(upload);
        return Reply(httpStatus, status, message);
    };

    if (request.method != "POST")
        return refuse(405, 40000000, "not a POST", "Gateway:METHOD_NOT_ALLOWED");
    const auto key = m_appkeys.find(upload.appkey);
    if (key == m_appkeys.end())
        return refuse(400, 40020105, "unknown appkey", "Meta:APPKEY_NOT_EXIST:Appkey not exist!");
    // Without an owner function any token passes. With one, an empty owner means an unknown token,
    // and a known owner must equal the AccessKeyId the appkey was added with.
    if (m_tokenOwner) {
        const std::string owner = m_tokenOwner(upload.token);
        if (owner.empty())
            return refuse(403, 40000001, "bad token",
                          "Gateway:ACCESS_DENIED:The token '" + upload.token + "' is invalid!");
        if (owner != key->second)
            return refuse(403, 40000001, "appkey of another account",
                          "Meta:ACCESS_DENIED:The appkey does not belong to the token's account");
    }
    if (!IsOneOf(upload.format, {"mp3", "wav", "aac", "mp4", "opus"}))
        return refuse(400, 40000003, "bad format", "PARAMETER_INVALID:format");
    if (!IsOneOf(upload.sampleRate, {"8000", "16000"}))
        return refuse(400, 40000003, "bad sample rate", "PARAMETER_INVALID:sample_rate");
    if (upload.contentType != "application/octet-stream")
        return refuse(400, 40000003, "bad content type", "PARAMETER_INVALID:Content-Type");
    if (upload.bytes == 0)
        return refuse(400, 40000004, "empty body", "EMPTY_AUDIO");
    // The frame fields are stored before validity is checked, so refused uploads still show what
    // the frames held.
    if (upload.format == "mp3") {
        const CStandInMp3Info mp3 = InspectMp3(request.body);
        upload.mp3SampleRate = mp3.sampleRate;
        upload.mp3Channels = mp3.channels;
        upload.samples = mp3.samples;
        if (!mp3.valid)
            return refuse(400, 40000005, "not mp3: " + mp3.problem, "UNSUPPORTED_AUDIO");
        if (std::to_string(mp3.sampleRate) != upload.sampleRate || mp3.channels != 1)
            return refuse(400, 40000005, "not 16 kHz mono", "UNSUPPORTED_AUDIO");
    }

    // Forced answers are consumed only by uploads that passed every check above.
    Answer answer = Answer::Recognise;
    if (m_answerAfter > 0) {
        --m_answerAfter;
    } else if (m_answerTimes != 0) {
        answer = m_answer;
        if (m_answerTimes > 0)
            --m_answerTimes;
    }
    switch (answer) {
    case Answer::AppkeyNotExist:
        return refuse(400, 40020105, "forced APPKEY_NOT_EXIST", "Meta:APPKEY_NOT_EXIST:Appkey not exist!");
    case Answer::AccessDenied:
        return refuse(403, 40000001, "forced ACCESS_DENIED", "Gateway:ACCESS_DENIED:The token is expired!");
    case Answer::ServerError:
        return refuse(500, 50000000, "forced SERVER_ERROR", "SERVER_ERROR");
    // Answered with an HTML page instead of JSON, so this case skips Reply and records the upload
    // itself.
    case Answer::Html:
        upload.verdict = request.verdict = "forced HTML";
        m_uploads.push_back(upload);
        return {502, "text/html", "<html><body><h1>502 Bad Gateway</h1></body></html>"};
    case Answer::NoResult:
    case Answer::Recognise:
        break;
    }

    // NoResult also reaches here, so it takes an index and counts as recognised, just without
    // flash_result.
    upload.index = m_recognised++;
    upload.verdict = request.verdict = "ok";
    m_uploads.push_back(upload);
    Json::Value reply;
    reply["task_id"] = "stand-in-task";
    reply["result"] = "";
    reply["status"] = kSuccess;
    reply["message"] = "SUCCESS";
    if (answer == Answer::Recognise) {
        Json::Value result;
        // Milliseconds at 16000 samples per second: 32000 samples give 2000.
        result["duration"] = static_cast<Json::Int64>(upload.samples * 1000 / 16000);
        result["completed"] = true;
        result["sentences"] = Json::Value(Json::arrayValue);
        // Each text becomes one sentence spanning the whole upload, from 0 to the duration.
        const auto texts = m_sentences ? m_sentences(upload) : std::vector<std::string>{DefaultSentence(upload)};
        for (const std::string& text : texts) {
            Json::Value sentence;
            sentence["text"] = text;
            sentence["begin_time"] = 0;
            sentence["end_time"] = result["duration"];
            sentence["channel_id"] = 0;
            result["sentences"].append(sentence);
        }
        reply["flash_result"] = result;
    }
    return {200, "application/json; charset=utf-8", standin::JsonText(reply)};
}
