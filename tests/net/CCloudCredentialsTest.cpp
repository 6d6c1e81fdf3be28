/*
 * Tests CCloudCredentials and the free functions GetServerTimestamp and DecryptAccountValue
 * against a local HTTP or HTTPS server driven by CAppServerStandIn. The fixture starts the server
 * and loads it with a trial and a commercial account set plus a FetchBaidu triple. It then
 * installs CServiceSettings that point at this server. Tests change the server's answers, canned
 * replies or faults, then check what the fetch functions return and store: 1 on success, 0
 * otherwise, with earlier values kept after a refused or malformed reply. The last test calls
 * DecryptAccountValue directly on hand-built ciphertexts.
 */
#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "net/CCloudCredentials.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"
#include "tests/support/CAppServerStandIn.h"
#include "tests/support/CTestCa.h"
#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInSettings.h"

namespace {

// The server encrypts these plain values before sending them; ExpectSet compares the decrypted
// fields with them.
const CStandInAliAccount kTrial{"trial-id", "trial-secret", "trial-appkey", "trial-enappkey"};
const CStandInAliAccount kCommercial{"com-id", "com-secret", "com-appkey", "com-enappkey"};

class CCloudCredentialsTest : public ::testing::Test {
protected:
    void SetUp() override { Serve(StandInScheme::Http); }

    // m_appServer is built on *m_server, so it is released before m_server is replaced.
    void Serve(StandInScheme scheme) {
        m_appServer.reset();
        std::string error;
        m_server = CStandInServer::Start(scheme, &error);
        ASSERT_TRUE(m_server) << error;
        m_appServer = std::make_unique<CAppServerStandIn>(*m_server, kTestAppServerKey);
        m_appServer->SetAccounts(kTrial, kCommercial);
        m_appServer->SetBaiduAccount("baidu-app", "baidu-secret", "baidu-api");
        CServiceSettings settings = ShortBoundSettings();
        settings.appServerUrl = m_server->BaseUrl() + "/";
        settings.appServerKey = kTestAppServerKey;
        if (scheme == StandInScheme::Https)
            settings.caFile = CTestCa::Get().CaFile();
        // The code under test finds the server only through these installed settings, so every
        // test that changes the key or CA file goes through Replace again.
        CServiceSettings::Replace(settings);
    }

    static void ExpectSet(const CStandInAliAccount& expected, const CAliAccountSet& actual) {
        EXPECT_EQ(expected.accessKeyId, actual.AccessKeyID);
        EXPECT_EQ(expected.accessKeySecret, actual.AccessKeySecret);
        EXPECT_EQ(expected.appkey, actual.Appkey);
        EXPECT_EQ(expected.enAppkey, actual.EnAppkey);
    }

    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CAppServerStandIn> m_appServer;
};

}  // namespace

TEST_F(CCloudCredentialsTest, FetchAliStoresBothDecryptedSets) {
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchAli());
    ExpectSet(kTrial, credentials.first);
    ExpectSet(kCommercial, credentials.second);

    auto requests = m_server->RequestsTo(CAppServerStandIn::kAliPath);
    ASSERT_EQ(1u, requests.size());
    const CStandInRequest& r = requests[0];
    EXPECT_EQ("ok", r.verdict);
    // The query lists nonce_str after version_information; the signature covers another order.
    std::vector<std::string> names;
    for (const auto& [name, value] : r.query)
        names.push_back(name);
    // The order of the names is checked exactly, so adding or moving a query parameter breaks this
    // test.
    EXPECT_EQ((std::vector<std::string>{"install", "m_id", "version_information", "nonce_str", "sign"}), names);
    CAccountService& account = CAccountService::Instance();
    EXPECT_EQ(Unicode2Utf8(account.GetInstallId()), r.Param("install"));
    EXPECT_EQ(Unicode2Utf8(account.GetMachineId()), r.Param("m_id"));
    EXPECT_EQ(Unicode2Utf8(account.GetVersionInformation()), r.Param("version_information"));
    // The shared key must never appear in the request target; only the nonce and the signature
    // derived from it are sent.
    EXPECT_EQ(32u, r.Param("nonce_str").size());
    EXPECT_EQ(std::string::npos, r.target.find(kTestAppServerKey));
}

TEST_F(CCloudCredentialsTest, FetchBaiduStoresThePlainValues) {
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchBaidu());
    EXPECT_EQ("baidu-app", credentials.BaiduAppID);
    EXPECT_EQ("baidu-secret", credentials.BaiduSecretKey);
    EXPECT_EQ("baidu-api", credentials.BaiduAPIKey);
    auto requests = m_server->RequestsTo(CAppServerStandIn::kBaiduPath);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("ok", requests[0].verdict);
}

TEST_F(CCloudCredentialsTest, RefusedReplyLeavesEarlierValues) {
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchAli());
    ASSERT_EQ(1, credentials.FetchBaidu());
    // The values are swapped and changed and the server then refuses with errno 1001, so any
    // overwrite by a failed fetch would show.
    m_appServer->SetAccounts(kCommercial, kTrial);
    m_appServer->SetBaiduAccount("other", "other", "other");
    m_appServer->SetErrno("1001");
    EXPECT_EQ(0, credentials.FetchAli());
    EXPECT_EQ(0, credentials.FetchBaidu());
    ExpectSet(kTrial, credentials.first);
    ExpectSet(kCommercial, credentials.second);
    EXPECT_EQ("baidu-app", credentials.BaiduAppID);
}

TEST_F(CCloudCredentialsTest, MissingMemberGivesAnEmptyField) {
    m_appServer->OmitTrialMember("EnAppkey");
    CCloudCredentials credentials;
    // A successful fetch empties a field whose member is missing instead of keeping the old value.
    credentials.first.EnAppkey = "stale";
    ASSERT_EQ(1, credentials.FetchAli());
    EXPECT_EQ("", credentials.first.EnAppkey);
    EXPECT_EQ(kTrial.appkey, credentials.first.Appkey);
    EXPECT_EQ(kCommercial.enAppkey, credentials.second.EnAppkey);
}

TEST_F(CCloudCredentialsTest, IvHoldingColonsStillDecrypts) {
    // "::" separates the ciphertext from the IV inside the encrypted value, so an IV holding
    // colons checks that the IV is taken as the last 16 bytes, not found by searching for the
    // separator.
    m_appServer->SetFixedIv(std::string("ab:cd::ef:gh:::j", 16));
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchAli());
    ExpectSet(kTrial, credentials.first);
}

TEST_F(CCloudCredentialsTest, BadSignatureIsRefusedByTheServer) {
    CServiceSettings settings = *CServiceSettings::Current();
    // Same length as the server's key but different, so the server's signature check rejects the
    // request.
    settings.appServerKey = "another-key-of-32-characters-len";
    CServiceSettings::Replace(settings);
    CCloudCredentials credentials;
    EXPECT_EQ(0, credentials.FetchAli());
    EXPECT_EQ("", credentials.first.AccessKeyID);
    auto requests = m_server->RequestsTo(CAppServerStandIn::kAliPath);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("bad sign", requests[0].verdict);
}

// Replies of the wrong shape are "no data": 0, nothing changed, no crash.
TEST_F(CCloudCredentialsTest, WrongShapedRepliesAreNoData) {
    // Bodies that are not objects, that have an errno neither a string nor an integer, that have
    // res missing or not an object, or that nest 100000 deep; the deep one must be refused without
    // crashing.
    const std::string bodies[] = {
        "",
        "not json",
        "[1,2,3]",
        "\"1000\"",
        R"({"errno":{"a":1},"res":{}})",
        R"({"errno":"1000","res":"text"})",
        R"({"errno":"1000","res":[1]})",
        R"({"errno":"1000"})",
        R"({"errno":1000.5,"res":{}})",
        R"({"errno":null})",
        "{\"errno\":\"1000\",\"res\":" + std::string(100000, '['),
    };
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchAli());
    ASSERT_EQ(1, credentials.FetchBaidu());
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.substr(0, 60));
        m_server->SetCannedReply(CAppServerStandIn::kAliPath, {200, "application/json", body}, 1);
        m_server->SetCannedReply(CAppServerStandIn::kBaiduPath, {200, "application/json", body}, 1);
        EXPECT_EQ(0, credentials.FetchAli());
        EXPECT_EQ(0, credentials.FetchBaidu());
        ExpectSet(kTrial, credentials.first);
        EXPECT_EQ("baidu-app", credentials.BaiduAppID);
    }
    // A set that is not an object is the wrong shape too.
    m_server->SetCannedReply(CAppServerStandIn::kAliPath,
                             {200, "application/json", R"({"errno":"1000","res":{"trial":"text"}})"}, 1);
    EXPECT_EQ(0, credentials.FetchAli());
    ExpectSet(kTrial, credentials.first);
}

TEST_F(CCloudCredentialsTest, NumericErrnoAndWrongTypedValues) {
    // One field carries a valid encrypted value; the others are a number, an object and a
    // non-Base64 string, each of which becomes an empty field while the fetch still succeeds with
    // a numeric errno.
    const std::string value = standin::EncryptAccountValue("plain", kTestAppServerKey, standin::RandomIv());
    m_server->SetCannedReply(CAppServerStandIn::kAliPath,
                             {200, "application/json",
                              R"({"errno":1000,"res":{"trial":{"AccessKeyID":")" + value +
                                  R"(","AccessKeySecret":5,"Appkey":{"a":1},"EnAppkey":"!!"}}})"},
                             1);
    CCloudCredentials credentials;
    // The reply has no commercial set, so a successful fetch clears this stale value.
    credentials.second.AccessKeyID = "stale";
    ASSERT_EQ(1, credentials.FetchAli());
    EXPECT_EQ("plain", credentials.first.AccessKeyID);
    EXPECT_EQ("", credentials.first.AccessKeySecret);
    EXPECT_EQ("", credentials.first.Appkey);
    EXPECT_EQ("", credentials.first.EnAppkey);
    EXPECT_EQ("", credentials.second.AccessKeyID);
}

TEST_F(CCloudCredentialsTest, StalledOrFailingServerEndsWithinTheBound) {
    for (StandInFault fault : {StandInFault::Stall, StandInFault::StallMidway, StandInFault::CloseWithoutAnswer,
                               StandInFault::Garbage, StandInFault::ErrorStatus}) {
        SCOPED_TRACE(static_cast<int>(fault));
        m_server->SetFault("", fault, 3);
        CCloudCredentials credentials;
        EXPECT_EQ(0, credentials.FetchAli());
        EXPECT_EQ(0, credentials.FetchBaidu());
        // GetServerTimestamp reports failure as 0 as well.
        EXPECT_EQ(0, GetServerTimestamp());
        m_server->ClearFaults();
    }
}

TEST_F(CCloudCredentialsTest, NoApplicationServerConfigured) {
    // These settings carry no application server URL, so no request reaches the server at all.
    CServiceSettings::Replace(ShortBoundSettings());
    CCloudCredentials credentials;
    EXPECT_EQ(0, credentials.FetchAli());
    EXPECT_EQ(0, credentials.FetchBaidu());
    EXPECT_EQ(0, GetServerTimestamp());
    EXPECT_TRUE(m_server->Requests().empty());
}

TEST_F(CCloudCredentialsTest, FetchOverHttpsWithTheConfiguredCa) {
    ASSERT_TRUE(CTestCa::Get().Ok()) << CTestCa::Get().Error();
    Serve(StandInScheme::Https);
    CCloudCredentials credentials;
    ASSERT_EQ(1, credentials.FetchAli());
    ExpectSet(kTrial, credentials.first);

    CServiceSettings settings = *CServiceSettings::Current();
    // Without the CA file the test certificate is not trusted, so the same fetch fails.
    settings.caFile.clear();
    CServiceSettings::Replace(settings);
    CCloudCredentials unverified;
    EXPECT_EQ(0, unverified.FetchAli());
}

TEST_F(CCloudCredentialsTest, ServerTimestamp) {
    m_appServer->SetNow(1700000000);
    EXPECT_EQ(1700000000, GetServerTimestamp());
    // The server's time is now sent as a string instead of a JSON number, and it must parse to the
    // same value.
    m_appServer->SetTimestampAsText(true);
    EXPECT_EQ(1700000000, GetServerTimestamp());

    // Text must be a whole integer ("12abc" gives 0, "-5" gives -5); an object, an array, a
    // missing key or a non-JSON body gives 0; and 4102444800, above the signed 32-bit range, must
    // come back intact.
    const std::pair<const char*, int64_t> rows[] = {
        {R"({"timestamp":"12abc"})", 0},
        {R"({"timestamp":{"a":1}})", 0},
        {R"({"timestamp":[1]})", 0},
        {R"({"other":1})", 0},
        {"[1700000000]", 0},
        {R"({"timestamp":"-5"})", -5},
        {"garbage", 0},
        {R"({"timestamp":4102444800})", 4102444800},
    };
    for (const auto& [body, expected] : rows) {
        SCOPED_TRACE(body);
        m_server->SetCannedReply(CAppServerStandIn::kDatePath, {200, "application/json", body}, 1);
        EXPECT_EQ(expected, GetServerTimestamp());
    }
}

TEST(DecryptAccountValueTest, Table) {
    const std::string key = kTestAppServerKey;
    const std::string iv = "0123456789:;<=>?";
    const std::string good = standin::EncryptAccountValue("secret value", key, iv);
    const std::string joined = standin::Base64Decode(good);
    // The joined value is ciphertext + "::" + a 16-byte IV, so dropping the last 18 bytes leaves
    // only the ciphertext.
    const std::string cipher = joined.substr(0, joined.size() - 18);
    struct Row {
        const char* name;
        std::string text;
        std::string key;
        std::string expected;
    };
    // Each broken row alters one part of a valid value: a wrong or 31-byte key, no separator, a
    // 15-byte IV, nothing before the separator, ciphertext one byte short, non-Base64 text or
    // empty input.
    const Row rows[] = {
        {"valid", good, key, "secret value"},
        {"IV of colons", standin::EncryptAccountValue("x", key, std::string(16, ':')), key, "x"},
        {"empty plain text", standin::EncryptAccountValue("", key, iv), key, ""},
        {"wrong key", good, std::string(32, 'k'), ""},
        {"short key", good, key.substr(0, 31), ""},
        {"no separator", standin::Base64Encode(cipher + iv), key, ""},
        {"IV too short", standin::Base64Encode(cipher + "::" + iv.substr(0, 15)), key, ""},
        {"nothing before the separator", standin::Base64Encode("::" + iv), key, ""},
        {"ciphertext not whole blocks", standin::Base64Encode(cipher.substr(1) + "::" + iv), key, ""},
        {"not Base64", "!!!!", key, ""},
        {"empty", "", key, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every failure comes back as an empty string, the same result as decrypting empty plain
        // text.
        EXPECT_EQ(row.expected, DecryptAccountValue(row.text, row.key));
    }
}
