/*
 * Tests the object that turns one piece of text into speech. It first checks the pure mappings
 * from volume, speed and tone to the service's option numbers. It then does full runs against a
 * local HTTP server that answers both the token URL and the synthesis URL. Each run builds a fresh
 * CBLLBaiduToVoice, opens the PCM output, sets the account, calls Run and closes the output; the
 * test then checks the returned flag, GetError and the bytes appended to the file. Fault rows
 * cover error replies, HTML and empty bodies, transport failures, a stalled token host, long error
 * pages that contain account values, and a full device.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/CBLLBaiduToVoice.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/CBaiduTtsStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StandInSettings.h"

namespace {

TEST(CBLLBaiduToVoiceMappingTest, VolumeSpeedAndToneBecomeTheServicesOptions) {
    // Computed in floating point and truncated, as the examples require (10 -> 5, 15 -> 7).
    const int vol[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
    // The table covers the whole range 0..20, so the two ends map to 0 and 10.
    for (int volume = 0; volume <= 20; ++volume) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(vol[volume], CBLLBaiduToVoice::MapVolume(volume));
    }
    // Speed indexes 1..16 land on 0..10. The first six indexes step by one and later ones rise by
    // one every two indexes, so index 7 gives 5.
    const int spd[] = {0, 1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
    for (int index = 1; index <= 16; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(spd[index - 1], CBLLBaiduToVoice::MapSpeed(index));
    }
    // Tones -11..11 map to 0..10, and -11 to -9 all give 0. The table is indexed by tone + 11, so
    // tone 0 reads entry 11, which is 5.
    const int pit[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10};
    for (int tone = -11; tone <= 11; ++tone) {
        SCOPED_TRACE(tone);
        EXPECT_EQ(pit[tone + 11], CBLLBaiduToVoice::MapTone(tone));
    }

    // The constructor applies the same mappings: volume 15 becomes 7, speed 7 becomes 5 and tone
    // -10 becomes 0. Voice index 4 passes through unchanged as per.
    CAudioFormatSettings settings;
    settings.m_volume = 15;
    settings.m_speed = 7;
    settings.m_tone = -10;
    settings.m_voiceIndex = 4;
    CBLLBaiduToVoice voice(settings, L"x");
    EXPECT_EQ(7, voice.GetVol());
    EXPECT_EQ(5, voice.GetSpd());
    EXPECT_EQ(0, voice.GetPit());
    EXPECT_EQ(4, voice.GetPer());
}

class CBLLBaiduToVoiceTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Start reports failure as a null server plus error text, and the ASSERT stops SetUp
        // before any member below is used.
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_oauth = std::make_unique<CBaiduOAuthStandIn>(*m_server);
        // Only this key pair is accepted, so a SetAccount call with another secret is refused.
        m_oauth->AddAccount("api-key-1", "secret-key-1");
        m_tts = std::make_unique<CBaiduTtsStandIn>(*m_server, *m_oauth);
        // The settings from ShortBoundSettings(3000) are pointed at the local token and synthesis
        // URLs. Replace installs them for every object built during the test, which is why
        // TearDown puts back a default CServiceSettings.
        CServiceSettings settings = ShortBoundSettings(3000);
        settings.baiduOAuthUrl = m_oauth->Url();
        settings.baiduTtsUrl = m_tts->Url();
        CServiceSettings::Replace(settings);
        m_pcm = Utf82Unicode(m_dir.File("voice.pcm"));
    }

    void TearDown() override { CServiceSettings::Replace(CServiceSettings()); }

    // One piece through a fresh request object, as the worker runs it.
    bool Speak(const std::wstring& text, std::wstring* error = nullptr, bool open = true) {
        // With open set to false the output is never opened; the last test uses this to show the
        // piece still succeeds while the file stays empty.
        CBLLBaiduToVoice voice(m_settings, text);
        if (open && !voice.OpenOutput(m_pcm))
            return false;
        voice.SetAccount("app-id-1", "secret-key-1", "api-key-1");
        const bool ok = voice.Run();
        // CloseOutput runs after both success and failure, so the file is closed before Pcm reads
        // it back.
        voice.CloseOutput();
        if (error)
            *error = voice.GetError();
        return ok;
    }

    // Reads the whole PCM file; an empty string means no audio was written.
    std::string Pcm() const { return ReadFileBytes(Unicode2Utf8(m_pcm)); }

    CTempFolder m_dir;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CBaiduOAuthStandIn> m_oauth;
    std::unique_ptr<CBaiduTtsStandIn> m_tts;
    CAudioFormatSettings m_settings;
    std::wstring m_pcm;
};

TEST_F(CBLLBaiduToVoiceTest, TwoPiecesAppendTheirAudioInOrder) {
    m_settings.m_volume = 20;
    m_settings.m_speed = 16;
    m_settings.m_tone = 0;
    m_settings.m_voiceIndex = 3;
    std::wstring error = L"wrong";
    // error starts out non-empty, so the test sees a successful Run report an empty error rather
    // than leave the text untouched.
    ASSERT_TRUE(Speak(L"第一段。", &error));
    EXPECT_EQ(L"", error);
    ASSERT_TRUE(Speak(L"第二段！"));
    // Both runs open the same path and the second piece's audio follows the first's, so OpenOutput
    // appends rather than truncates.
    EXPECT_EQ(CBaiduTtsStandIn::PcmFor("第一段。") + CBaiduTtsStandIn::PcmFor("第二段！"), Pcm());

    const auto calls = m_tts->Calls();
    ASSERT_EQ(2u, calls.size());
    // Traced from the settings above: volume 20 gives vol 10, speed 16 gives spd 10, tone 0 gives
    // pit 5 and voice index 3 gives per 3. cuid carries the API key, and the fields are in name
    // order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"aue", "4"},  {"ctp", "1"},        {"cuid", "api-key-1"},    {"lan", "zh"}, {"per", "3"}, {"pit", "5"},
        {"spd", "10"}, {"tex", "第一段。"}, {"tok", "24.stand-in-1"}, {"vol", "10"},
    };
    EXPECT_EQ(expected, calls[0].fields);
    // Every piece has a client of its own and so a token of its own.
    EXPECT_EQ(std::make_pair(std::string("tok"), std::string("24.stand-in-2")), calls[1].fields[8]);
    // Every synthesis request the server received must have been judged well-formed.
    for (const auto& request : m_server->RequestsTo(CBaiduTtsStandIn::kPath))
        EXPECT_EQ("ok", request.verdict);
}

TEST_F(CBLLBaiduToVoiceTest, RepliesThatAreNoAudioFailWithTheirTextAndWriteNothing) {
    struct Row {
        const char* name;
        BaiduTtsFault fault;
        std::wstring expected;  // the whole error text, or a part of it
        bool whole;
    };
    const Row rows[] = {
        {"err_no", BaiduTtsFault::ErrNo, Utf82Unicode(CBaiduTtsStandIn::FaultReply(BaiduTtsFault::ErrNo).body), true},
        {"error page", BaiduTtsFault::HtmlErrorPage, L"502 Bad Gateway", false},
        {"proxy page", BaiduTtsFault::ProxyPage, L"请先登录网络", false},
        {"empty body", BaiduTtsFault::EmptyBody, L"HTTP 200", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Arms this row's fault on the synthesis path. The PCM check after the failure shows that
        // a reply which is not audio writes nothing to the file.
        m_tts->SetFault(row.fault, 1);
        std::wstring error;
        EXPECT_FALSE(Speak(L"一句话。", &error));
        // The err_no row compares the whole error with the fault body. The page rows only look for
        // a part of their text, since the error may carry more around it.
        if (row.whole)
            EXPECT_EQ(row.expected, error);
        else
            EXPECT_NE(std::wstring::npos, error.find(row.expected)) << Unicode2Utf8(error);
        EXPECT_EQ("", Pcm());
    }
    // The service's own error text arrives as UTF-8.
    m_tts->SetFault(BaiduTtsFault::ErrNo, 1);
    std::wstring error;
    EXPECT_FALSE(Speak(L"一句话。", &error));
    // The fault body's message is decoded as UTF-8, so its Chinese text arrives intact in the wide
    // error string.
    EXPECT_NE(std::wstring::npos, error.find(L"合成后端错误"));
}

TEST_F(CBLLBaiduToVoiceTest, RefusedAccountGivesTheServicesReplyAsTheError) {
    CBLLBaiduToVoice voice(m_settings, L"一句话。");
    ASSERT_TRUE(voice.OpenOutput(m_pcm));
    // The wrong secret makes the token request fail. The error then carries the service's JSON
    // reply with err_no 502, and the file stays empty.
    voice.SetAccount("app-id-1", "wrong-secret", "api-key-1");
    EXPECT_FALSE(voice.Run());
    EXPECT_NE(std::wstring::npos, voice.GetError().find(L"\"err_no\":502"));
    voice.CloseOutput();
    EXPECT_EQ("", Pcm());
}

TEST_F(CBLLBaiduToVoiceTest, AccountValuesAndTheTokenNeverReachTheErrorText) {
    // NextToken gives the token the next piece will receive, so the canned reply can quote it
    // back.
    const std::string token = m_oauth->NextToken();
    m_server->SetCannedReply(
        CBaiduTtsStandIn::kPath,
        {200, "application/json",
         "{\"err_no\":502,\"err_msg\":\"bad tok " + token + " for api-key-1 secret-key-1 app-id-1\"}"},
        1);
    std::wstring error;
    EXPECT_FALSE(Speak(L"一句话。", &error));
    // The three account values and the token are all removed from the error text, while the err_no
    // part of the reply remains.
    for (const char* secret : {"api-key-1", "secret-key-1", "app-id-1"})
        EXPECT_EQ(std::wstring::npos, error.find(Utf82Unicode(secret))) << secret;
    EXPECT_EQ(std::wstring::npos, error.find(Utf82Unicode(token)));
    EXPECT_NE(std::wstring::npos, error.find(L"err_no"));
}

TEST_F(CBLLBaiduToVoiceTest, TransportFailureGivesTheTransportsReasonAndUnopenedOutputDropsTheAudio) {
    const std::wstring prefix = L"请求服务失败：";
    const struct {
        const char* name;
        StandInFault fault;
    } rows[] = {
        {"closed without an answer", StandInFault::CloseWithoutAnswer},
        {"closed mid-reply", StandInFault::CloseMidway},
        {"stalled", StandInFault::Stall},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row breaks the synthesis request at the transport level in a different way.
        m_server->SetFault(CBaiduTtsStandIn::kPath, row.fault, 1);
        std::wstring error = L"wrong";
        EXPECT_FALSE(Speak(L"一句话。", &error));
        // The fixed message, then libcurl's own text on one line.
        EXPECT_EQ(0u, error.rfind(prefix, 0)) << Unicode2Utf8(error);
        EXPECT_GT(error.size(), prefix.size()) << Unicode2Utf8(error);
        // The transport text must not bring line breaks into the one-line message.
        EXPECT_EQ(std::wstring::npos, error.find_first_of(L"\r\n")) << Unicode2Utf8(error);
        EXPECT_EQ("", Pcm());
    }

    std::wstring error = L"wrong";
    // Without an open output, Run still succeeds and reports no error, and its audio is dropped.
    // Only this request is counted as a synthesis call.
    EXPECT_TRUE(Speak(L"一句话。", &error, false));
    EXPECT_EQ(L"", error);
    EXPECT_EQ("", Pcm());
    EXPECT_EQ(1u, m_tts->Calls().size());
}

// A stalled token host costs one bound per piece, not two: the error path masks with the token
// it holds (none) instead of asking the host again.
TEST_F(CBLLBaiduToVoiceTest, AFailedTokenRequestIsNotRepeatedToMaskTheError) {
    m_server->SetFault(CBaiduOAuthStandIn::kPath, StandInFault::Stall);
    std::wstring error;
    EXPECT_FALSE(Speak(L"一句话。", &error));
    // The token host was asked only once, even though the error text was masked afterwards; the
    // error still carries err_no text.
    EXPECT_EQ(1u, m_server->RequestCount(CBaiduOAuthStandIn::kPath));
    EXPECT_NE(std::wstring::npos, error.find(L"err_no")) << Unicode2Utf8(error);
    EXPECT_EQ("", Pcm());
}

// A long error page is masked before it is cut: a secret across the cut leaves no part of it.
TEST_F(CBLLBaiduToVoiceTest, SecretsAcrossTheCutOfALongErrorPageAreMaskedFirst) {
    const struct {
        const char* secret;
        size_t before;  // characters of the page before the secret
    } rows[] = {
        {"api-key-1", 995},
        {"secret-key-1", 999},
        {"app-id-1", 992},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.secret);
        // A status 502 HTML page made of `before` x characters, then the secret, then a closing
        // tag.
        m_server->SetCannedReply(CBaiduTtsStandIn::kPath,
                                 {502, "text/html", std::string(row.before, 'x') + row.secret + "</html>"}, 1);
        std::wstring error;
        EXPECT_FALSE(Speak(L"一句话。", &error));
        // Worked for api-key-1: 995 x characters, plus *** for the 9-character key, plus </html>
        // make 1005 characters; cutting to 1000 keeps the 995 x characters, *** and </. If the
        // page were cut first, the text would keep api-k, which a mask of the whole key would not
        // match.
        const std::wstring expected = (std::wstring(row.before, L'x') + L"***</html>").substr(0, 1000);
        EXPECT_EQ(expected, error);
    }
}

TEST_F(CBLLBaiduToVoiceTest, AWriteThatFallsShortFailsThePiece) {
    // A device that is always full: the write fails, nothing is taken as written.
    CBLLBaiduToVoice voice(m_settings, L"一句话。");
    // OpenOutput succeeds on this device; the failure shows only at Run, whose error is the fixed
    // PCM write message.
    ASSERT_TRUE(voice.OpenOutput(L"/dev/full"));
    voice.SetAccount("app-id-1", "secret-key-1", "api-key-1");
    EXPECT_FALSE(voice.Run());
    EXPECT_EQ(L"写入PCM文件失败", voice.GetError());
}

}  // namespace
