#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/CStandInServer.h"

// One upload as the flash-recognition stand-in understood it.
struct CFlashUpload {
    std::string appkey;
    std::string token;
    std::string format;
    std::string sampleRate;  // the query's text
    std::string contentType;
    bool expectContinue = false;  // the client asked for "100-continue"
    size_t bytes = 0;
    int mp3SampleRate = 0;  // from the frame headers
    int mp3Channels = 0;
    int64_t samples = 0;  // per channel, from the frames (delay and padding taken off)
    int index = -1;       // order among the recognised uploads; -1 when refused
    std::string verdict;  // "ok" or why it was refused
};

// The speech vendor's flash-recognition service ("/stream/v1/FlashRecognizer"). Like the real
// service it checks the project key, the token (through an owner function, e.g. the token
// host stand-in's OwnerOf), that the key belongs to the token's account, the format and the
// sample rate; beyond it, it walks the uploaded MP3's frames to check that it is 16 kHz mono.
// A recognised upload gets the sentences of the sentence function (default: one sentence per
// upload, "chunk <index> <samples>"); the function runs on a connection thread and must not
// call the stand-in. Answers can be forced for later uploads. Routes on the server it is
// given, which must outlive it. Thread-safe.
class CFlashRecognizerStandIn {
public:
    static constexpr const char* kPath = "/stream/v1/FlashRecognizer";

    // What the next requests get instead of a recognition.
    enum class Answer {
        Recognise,
        AppkeyNotExist,  // "Meta:APPKEY_NOT_EXIST:..."
        AccessDenied,    // "Gateway:ACCESS_DENIED:..."
        ServerError,     // another message of the service, "SERVER_ERROR"
        Html,            // a 502 page of a proxy in front of the service
        NoResult,        // "SUCCESS" without "flash_result"
    };

    using SentenceFunction = std::function<std::vector<std::string>(const CFlashUpload& upload)>;
    using TokenOwner = std::function<std::string(const std::string& token)>;

    explicit CFlashRecognizerStandIn(CStandInServer& server);

    // The project key belongs to the account of that AccessKeyId.
    void AddAppKey(const std::string& appkey, const std::string& accessKeyId);
    // Who a token was issued to ("" for an unknown token). Unset: every token is accepted.
    void SetTokenOwner(TokenOwner owner);
    void SetSentences(SentenceFunction sentences);
    // After `after` more recognitions, the next `times` requests that pass the checks (-1: all
    // until set again) get answer.
    void SetAnswer(Answer answer, int times = -1, int after = 0);

    std::vector<CFlashUpload> Uploads() const;
    int RecognisedCount() const;
    // The default sentence of an upload.
    static std::string DefaultSentence(const CFlashUpload& upload);

private:
    CStandInResponse OnRequest(CStandInRequest& request);
    // The reply for a refusal or a forced answer; sets the verdict.
    static CStandInResponse Reply(int httpStatus, int status, const std::string& message);

    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::map<std::string, std::string> m_appkeys;  // appkey -> AccessKeyId
    TokenOwner m_tokenOwner;
    SentenceFunction m_sentences;
    Answer m_answer = Answer::Recognise;
    int m_answerTimes = 0;
    int m_answerAfter = 0;
    std::vector<CFlashUpload> m_uploads;
    int m_recognised = 0;
};
