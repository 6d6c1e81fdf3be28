#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CStandInServer.h"

class CBaiduOAuthStandIn;

// One text-to-audio request the stand-in answered with audio.
struct CBaiduTtsCall {
    std::vector<std::pair<std::string, std::string>> fields;  // decoded form fields, in sent order
    std::string text;                                         // "tex", UTF-8
    std::string pcm;                                          // the audio sent back
};

// What the text-to-audio host answers instead of audio.
enum class BaiduTtsFault {
    ErrNo,          // 200, JSON {"err_no": 503, ...}
    HtmlErrorPage,  // 502 with an HTML page
    ProxyPage,      // 200 with an HTML page (a proxy's answer)
    EmptyBody,      // 200, audio type, no bytes
    // 200, an "err_no" reply over several lines (CR LF, a tab) with a zero byte inside and a
    // line after it: kBrokenErrNoBody
    ErrNoWithZeroAndLineEnds,
};

// The Baidu text-to-audio host ("/text2audio"). It reads the form of a POST and checks, like
// the real host, "tok" (issued by the OAuth stand-in), "ctp" "1", "lan" "zh", "cuid", a "tex"
// of 1 to 450 characters and "aue" "4"; it also checks that the fields came in key order. A
// refused request gets a JSON reply with "err_no" (application/json). An accepted one gets raw
// 16 kHz 16-bit mono PCM (kSamplesPerCharacter samples per character of "tex", a pattern drawn
// from the characters, never silent) with the type "audio/basic;codec=pcm;rate=16000".
// Faults of the server core (stall, close, ...) apply to kPath as well. Registers its path on
// the server it is given, which must outlive it. Thread-safe.
class CBaiduTtsStandIn {
public:
    static constexpr const char* kPath = "/text2audio";
    static constexpr size_t kSamplesPerCharacter = 800;  // 50 ms
    static constexpr size_t kMaxCharacters = 450;
    // The body of BaiduTtsFault::ErrNoWithZeroAndLineEnds.
    static const std::string kBrokenErrNoBody;

    CBaiduTtsStandIn(CStandInServer& server, const CBaiduOAuthStandIn& oauth);

    std::string Url() const { return m_server.BaseUrl() + kPath; }
    // The next `times` requests get the fault's reply (-1: until the server's faults are cleared).
    void SetFault(BaiduTtsFault fault, int times = -1);
    // Refuses every request with an "err_no" reply that repeats its "tok" and "cuid", as a
    // careless peer might.
    void SetEchoRequests(bool echo) { m_echo = echo; }
    // The reply bodies of the faults, as sent.
    static CStandInResponse FaultReply(BaiduTtsFault fault);

    // The PCM the stand-in answers for a UTF-8 text.
    static std::string PcmFor(const std::string& utf8Text);

    std::vector<CBaiduTtsCall> Calls() const;
    // The texts of the answered calls, in order.
    std::vector<std::string> Texts() const;
    // All PCM sent, in order.
    std::string AllPcm() const;

private:
    CStandInResponse OnRequest(CStandInRequest& request);

    CStandInServer& m_server;
    const CBaiduOAuthStandIn& m_oauth;
    std::atomic<bool> m_echo{false};
    mutable std::mutex m_mutex;
    std::vector<CBaiduTtsCall> m_calls;  // guarded by m_mutex
};
