#include "tests/support/CBaiduTtsStandIn.h"

#include <algorithm>

#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

namespace {

// Every refusal goes out with HTTP 200, so a client tells it apart from audio by its JSON content
// type and "err_no", not by the status.
CStandInResponse ErrNoReply(int errNo, const std::string& message) {
    Json::Value reply;
    reply["err_no"] = errNo;
    reply["err_msg"] = message;
    reply["sn"] = "stand-in-sn";
    reply["idx"] = 1;
    return {200, "application/json", standin::JsonText(reply)};
}

const std::string kHtmlPage =
    "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
    "Gateway</h1></center>\r\n</body>\r\n</html>\r\n";

// Code points of UTF-8 text (the stand-in's own decoder, not the program's); -1 when invalid.
long CountCharacters(const std::string& utf8, std::u32string* out) {
    // Example: "é" is C3 A9. Lead C3 gives length 2, the mask 0x7F >> 2 keeps 0x03, and (0x03 <<
    // 6) | 0x29 yields U+00E9. A continuation byte in lead position, a truncated sequence or a bad
    // follow byte returns -1 and leaves out holding only the characters decoded before it.
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > utf8.size())
            return -1;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return -1;
            c = (c << 6) | (next & 0x3F);
        }
        out->push_back(c);
        i += length;
    }
    return static_cast<long>(out->size());
}

}  // namespace

using namespace std::string_literals;  // "..."s keeps a zero byte

// The s suffix makes the string's length include the embedded zero byte and the line after it;
// building a std::string from the bare literal would stop at the zero.
const std::string CBaiduTtsStandIn::kBrokenErrNoBody =
    "{\"err_no\":502,\r\n\t\"err_msg\":\"token invalid.\"}\0\r\nafter the zero byte\r\n"s;

CBaiduTtsStandIn::CBaiduTtsStandIn(CStandInServer& server, const CBaiduOAuthStandIn& oauth)
    : m_server(server),
      m_oauth(oauth) {
    server.Route(kPath, [this](CStandInRequest& r) { return OnRequest(r); });
}

CStandInResponse CBaiduTtsStandIn::FaultReply(BaiduTtsFault fault) {
    switch (fault) {
    case BaiduTtsFault::ErrNo:
        return ErrNoReply(503, "合成后端错误");
    case BaiduTtsFault::HtmlErrorPage:
        return {502, "text/html", kHtmlPage};
    case BaiduTtsFault::ProxyPage:
        return {200, "text/html; charset=utf-8", "<html><body>请先登录网络 proxy login</body></html>"};
    case BaiduTtsFault::EmptyBody:
        return {200, "audio/basic;codec=pcm;rate=16000;channel=1", ""};
    case BaiduTtsFault::ErrNoWithZeroAndLineEnds:
        return {200, "application/json", kBrokenErrNoBody};
    }
    // A value outside the enumerators leaves the switch and gets a default-constructed response.
    return {};
}

void CBaiduTtsStandIn::SetFault(BaiduTtsFault fault, int times) {
    m_server.SetCannedReply(kPath, FaultReply(fault), times);
}

std::string CBaiduTtsStandIn::PcmFor(const std::string& utf8Text) {
    std::u32string characters;
    // The count is ignored, so for invalid UTF-8 the PCM covers only the characters decoded before
    // the bad byte.
    CountCharacters(utf8Text, &characters);
    std::string pcm;
    pcm.reserve(characters.size() * kSamplesPerCharacter * 2);
    for (char32_t c : characters) {
        for (size_t i = 0; i < kSamplesPerCharacter; ++i) {
            // A saw of 1000 to 5000 in amplitude that differs between characters.
            const int amplitude = 1000 + static_cast<int>(c % 5) * 1000;
            // Example for 'A' (65): the amplitude is 1000 + 0 = 1000 and the step is 7 + 0 = 7.
            // Sample 0 is 0 - 1000 = -1000, and sample 1 is 70 - 1000 = -930. Each value is
            // written little-endian, so -1000 becomes the bytes 18 FC.
            const int value = static_cast<int>((i * (7 + c % 13)) % 200) * amplitude / 100 - amplitude;
            pcm.push_back(static_cast<char>(value & 0xFF));
            pcm.push_back(static_cast<char>((value >> 8) & 0xFF));
        }
    }
    return pcm;
}

CStandInResponse CBaiduTtsStandIn::OnRequest(CStandInRequest& r) {
    if (r.method != "POST") {
        r.verdict = "bad method";
        return ErrNoReply(500, "unsupported input");
    }
    const auto fields = standin::DecodeQuery(r.body);
    auto field = [&fields](const std::string& name) -> const std::string* {
        for (const auto& [key, value] : fields) {
            if (key == name)
                return &value;
        }
        return nullptr;
    };
    // Keys are compared byte-wise, and equal neighbours count as ordered. An out-of-order form is
    // still answered with audio; only the verdict records it.
    const bool ordered =
        std::is_sorted(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string* tok = field("tok");
    // Echo mode answers before the token check, so even a valid request is refused, with its tok
    // and cuid written into err_msg.
    if (m_echo) {
        const std::string* cuid = field("cuid");
        r.verdict = "echoed";
        return ErrNoReply(502, "token " + (tok ? *tok : "") + " of " + (cuid ? *cuid : "") + " refused");
    }
    if (!tok || !m_oauth.IsValidToken(*tok)) {
        r.verdict = "bad tok";
        return ErrNoReply(502, "token invalid.");
    }
    // The fields are checked in this order, so the verdict names the first wrong or missing one;
    // for a repeated key, field returns the first occurrence.
    for (const auto& [name, expected] : {std::pair{"ctp", "1"}, {"lan", "zh"}, {"aue", "4"}}) {
        const std::string* value = field(name);
        if (!value || *value != expected) {
            r.verdict = std::string("bad ") + name;
            return ErrNoReply(501, std::string("param ") + name + " invalid");
        }
    }
    const std::string* cuid = field("cuid");
    const std::string* tex = field("tex");
    std::u32string characters;
    // The text is counted here but the count is used only after the cuid check. A missing tex
    // counts as -1 and, like invalid UTF-8, gets the "text too long or empty" refusal.
    const long count = tex ? CountCharacters(*tex, &characters) : -1;
    if (!cuid || cuid->empty()) {
        r.verdict = "missing cuid";
        return ErrNoReply(501, "param cuid invalid");
    }
    if (count < 1 || count > static_cast<long>(kMaxCharacters)) {
        r.verdict = "bad tex";
        return ErrNoReply(501, "text too long or empty");
    }
    r.verdict = ordered ? "ok" : "fields out of key order";
    // The reply copies the PCM before the call is moved into m_calls, and the lock covers only the
    // append, so synthesis runs unlocked.
    CBaiduTtsCall call{fields, *tex, PcmFor(*tex)};
    CStandInResponse reply{200, "audio/basic;codec=pcm;rate=16000;channel=1", call.pcm};
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
    return reply;
}

std::vector<CBaiduTtsCall> CBaiduTtsStandIn::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Texts and AllPcm each work on one snapshot taken by Calls, so each sees a consistent list while
// requests keep arriving.
std::vector<std::string> CBaiduTtsStandIn::Texts() const {
    std::vector<std::string> texts;
    for (const auto& call : Calls())
        texts.push_back(call.text);
    return texts;
}

std::string CBaiduTtsStandIn::AllPcm() const {
    std::string all;
    for (const auto& call : Calls())
        all += call.pcm;
    return all;
}
