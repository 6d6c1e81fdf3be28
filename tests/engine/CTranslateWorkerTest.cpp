#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CTranslateWorker.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTranslateStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

const std::wstring kAppId = L"20240101000001";
const std::wstring kKey = L"translate-test-key";

class TranslateWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_service = std::make_unique<CTranslateStandIn>(*m_server, Unicode2Utf8(kAppId), Unicode2Utf8(kKey));
        CServiceSettings settings = ShortBoundSettings();
        settings.translateUrl = CServiceSettings::JoinUrl(m_server->BaseUrl(), CTranslateStandIn::kPath);
        CServiceSettings::Replace(settings);
    }

    // The pieces the service accepted, as lengths in characters.
    std::vector<size_t> AcceptedLengths() const {
        std::vector<size_t> lengths;
        for (const std::string& piece : m_service->AcceptedPieces())
            lengths.push_back(Utf82Unicode(piece).size());
        return lengths;
    }

    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CTranslateStandIn> m_service;
};

}  // namespace

TEST_F(TranslateWorkerTest, CutsTheTextIntoSignedPiecesAndJoinsTheResults) {
    // 1490 letters plus "xxxxxxxx.." fill exactly 1500 characters, the chunk length, so the first
    // chunk ends inside a run of four full stops.
    const std::wstring letters(1490, L'a');
    // Each row gives the lengths of the pieces the worker must send, in order. A cut falls right
    // after a mark and keeps the mark in the earlier piece, so "abcde," is 6 and "fghijk" is 6. In
    // the last row the marks sit at indexes 1, 3 and 5, and the cut follows the last of them,
    // giving 6 and 1.
    struct Row {
        const char* name;
        std::wstring text;
        std::vector<size_t> pieces;
    } rows[] = {
        {"1499 characters go in one piece", std::wstring(1499, L'x'), {1499}},
        {"3200 characters without a mark go in 1500, 1500, 200", std::wstring(3200, L'y'), {1500, 1500, 200}},
        {"the cut includes the comma", L"abcde,fghijk", {6, 6}},
        {"a run of full stops is cut at its last", L"ab...cd", {5, 2}},
        {"ideographic full stops likewise", L"中文。。。好", {5, 1}},
        {"a run that the chunk end splits counts at the chunk end", letters + L"xxxxxxxx.." + L"..b", {1500, 2, 1}},
        {"the last mark of the chunk wins", L"a,b\uFF1Fc\u201Dd", {6, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The accepted list spans all rows, so its size is noted before this row and the older
        // lengths are erased.
        std::string before = std::to_string(m_service->AcceptedPieces().size());
        CTranslateWorker worker(row.text, kAppId, kKey, "en", 6);
        EXPECT_EQ(1, worker.Run());
        std::vector<size_t> lengths = AcceptedLengths();
        lengths.erase(lengths.begin(), lengths.begin() + std::stoi(before));
        EXPECT_EQ(row.pieces, lengths);
        // Each answer is the piece in brackets, and the worker joins the answers in piece order
        // with nothing between them. The expected result therefore slices the text by the row's
        // lengths: "ab...cd" gives "[ab...][cd]".
        std::wstring expected;
        size_t position = 0;
        for (size_t length : row.pieces) {
            expected += L"[" + row.text.substr(position, length) + L"]";
            position += length;
        }
        EXPECT_EQ(expected, worker.GetResult());
    }
    // Checked once for all rows: every request passed the signature check, asked for automatic
    // source detection into "en", and never carried the key in its path or query.
    for (const CStandInRequest& request : m_server->RequestsTo(CTranslateStandIn::kPath)) {
        EXPECT_EQ("ok", request.verdict);
        EXPECT_EQ("auto", request.Param("from"));
        EXPECT_EQ("en", request.Param("to"));
        EXPECT_EQ(std::string::npos, request.target.find(Unicode2Utf8(kKey))) << "the key never travels";
    }
}

TEST_F(TranslateWorkerTest, PieceLengthAtTheEndIsZero) {
    // An offset at the end gives 0; a short text without a mark gives its whole remainder, 3; and
    // "a.b" cuts after the stop at index 1, giving 2.
    EXPECT_EQ(0u, CTranslateWorker::PieceLength(L"abc", 3));
    EXPECT_EQ(3u, CTranslateWorker::PieceLength(L"abc", 0));
    EXPECT_EQ(2u, CTranslateWorker::PieceLength(L"a.b", 0));
}

TEST_F(TranslateWorkerTest, TriesAreClampedToSixToFifty) {
    m_server->SetCannedReply(CTranslateStandIn::kPath, {200, "application/json", R"({"error_code":"54003"})"});
    struct Row {
        int given;
        int used;
    } rows[] = {{3, 6}, {6, 6}, {7, 7}, {50, 50}, {80, 50}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        m_server->ClearRequests();
        CTranslateWorker worker(L"one piece", kAppId, kKey, "en", row.given);
        EXPECT_EQ(row.used, worker.GetTries());
        EXPECT_EQ(0, worker.Run());
        // Every try of the single piece gets the canned error and costs one request, so the
        // request count equals the tries used.
        EXPECT_EQ(static_cast<size_t>(row.used), m_server->RequestCount(CTranslateStandIn::kPath));
        EXPECT_EQ(L"", worker.GetResult());
    }
}

TEST_F(TranslateWorkerTest, ReplyShapesDecideTheTry) {
    struct Row {
        const char* body;
        int ok;
        const wchar_t* result;
    } rows[] = {
        {R"({"error_code":"54001","trans_result":[{"dst":"x"}]})", 0, L""},
        {R"({"error_code":52001})", 0, L""},
        // Codes no 64-bit signed integer holds, or of no readable type, still refuse the piece.
        {R"({"error_code":18446744073709551615,"trans_result":[{"dst":"x"}]})", 0, L""},
        {R"({"error_code":9223372036854775808})", 0, L""},
        {R"({"error_code":-9223372036854775809})", 0, L""},
        {R"({"error_code":1e19})", 0, L""},
        {R"({"error_code":1e300})", 0, L""},
        {R"({"error_code":1.5})", 0, L""},
        {R"({"error_code":true})", 0, L""},
        {R"({"error_code":[52001]})", 0, L""},
        {R"({"error_code":{"code":52001}})", 0, L""},
        {R"({"error_code":null,"trans_result":[{"dst":"n"}]})", 1, L"n"},
        {R"({"trans_result":[{"dst":18446744073709551615}]})", 0, L""},
        {R"({"trans_result":{"dst":"x"}})", 0, L""},
        {R"({"trans_result":[["x"]]})", 0, L""},
        {R"({"error_code":"","trans_result":[{"dst":"a"}]})", 1, L"a"},
        {R"({"trans_result":[{"src":"1","dst":"first"},{"src":"2","dst":"第二"}]})", 1, L"first第二"},
        {R"({"trans_result":[]})", 0, L""},
        {R"({"trans_result":[{"dst":7}]})", 0, L""},
        {R"({"from":"auto"})", 0, L""},
        {"not json", 0, L""},
        {"", 0, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        // The body answers one request, and TranslateChunk makes exactly one try. Per these rows
        // it returns 1 and appends the dst strings only when error_code is absent, null or an
        // empty string, and trans_result is a non-empty array of objects with string dst values.
        // The dst strings are joined in order, as "first第二" shows.
        m_server->SetCannedReply(CTranslateStandIn::kPath, {200, "application/json", row.body}, 1);
        CTranslateWorker worker(L"text", kAppId, kKey, "en", 6);
        EXPECT_EQ(row.ok, worker.TranslateChunk(L"text"));
        EXPECT_EQ(row.result, worker.GetResult());
    }
}

TEST_F(TranslateWorkerTest, AFailedTryIsRepeatedAndAPieceThatFailsEveryTryFailsTheRun) {
    // The first piece fails twice, then goes through.
    m_server->SetCannedReply(CTranslateStandIn::kPath, {200, "application/json", R"({"error_code":"54003"})"}, 2);
    // "ab,cd" splits into "ab," and "cd". The two canned errors take the first two tries of "ab,",
    // the third passes and "cd" needs one: 2 + 1 + 1 = 4 requests.
    CTranslateWorker worker(L"ab,cd", kAppId, kKey, "en", 6);
    EXPECT_EQ(1, worker.Run());
    EXPECT_EQ(L"[ab,][cd]", worker.GetResult());
    EXPECT_EQ(L"", worker.GetErrorText());
    EXPECT_EQ(4u, m_server->RequestCount(CTranslateStandIn::kPath));

    // Every try of the first piece fails: no gap passes for a translation, the run fails with
    // the reason and asks for no further piece.
    struct Row {
        const char* name;
        std::function<void()> fail;
        std::wstring reason;  // the start of the error text
    };
    const Row rows[] = {
        {"error status", [this] { m_server->SetFault(CTranslateStandIn::kPath, StandInFault::ErrorStatus, 6); },
         L"翻译失败："},
        {"connection closed",
         [this] { m_server->SetFault(CTranslateStandIn::kPath, StandInFault::CloseWithoutAnswer, 6); },
         L"翻译请求失败："},
        {"service error",
         [this] {
             m_server->SetCannedReply(
                 CTranslateStandIn::kPath,
                 {200, "application/json", R"({"error_code":"54003","error_msg":"Invalid Access Limit"})"}, 6);
         },
         L"翻译失败：error_code 54003 Invalid Access Limit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->ClearRequests();
        row.fail();
        CTranslateWorker gap(L"ab,cd", kAppId, kKey, "en", 6);
        EXPECT_EQ(0, gap.Run());
        // rfind from position 0 returns 0 only when the error text starts with the reason, so this
        // is a prefix test.
        EXPECT_EQ(0u, gap.GetErrorText().rfind(row.reason, 0)) << Unicode2Utf8(gap.GetErrorText());
        // The six requests are the six tries of "ab,"; none is sent for "cd", so the run ends at
        // the first piece that fails every try.
        EXPECT_EQ(6u, m_server->RequestCount(CTranslateStandIn::kPath));
        m_server->ClearFaults();
    }
}

TEST_F(TranslateWorkerTest, WrongKeyOrNoEndpointTranslatesNothing) {
    CTranslateWorker wrongKey(L"text", kAppId, L"another-key", "en", 6);
    EXPECT_EQ(0, wrongKey.Run());
    for (const CStandInRequest& request : m_server->RequestsTo(CTranslateStandIn::kPath))
        EXPECT_EQ("bad sign", request.verdict);

    CTranslateWorker empty(L"", kAppId, kKey, "en", 6);
    EXPECT_EQ(0, empty.Run());

    CServiceSettings settings = ShortBoundSettings();
    CServiceSettings::Replace(settings);
    m_server->ClearRequests();
    CTranslateWorker noEndpoint(L"text", kAppId, kKey, "en", 6);
    EXPECT_EQ(0, noEndpoint.Run());
    EXPECT_EQ(0u, m_server->Requests().size());
}

TEST_F(TranslateWorkerTest, ValuesThatNeedEncodingArriveIntact) {
    const std::wstring text = L"a+b&c=d 中文#%/é";
    // The "to" value holds "&" and "=", and the text holds reserved and non-ASCII characters. Both
    // must be escaped so that the server sees a single "to" parameter and no "x".
    CTranslateWorker worker(text, kAppId, kKey, "zh&x=1", 6);
    EXPECT_EQ(1, worker.Run());
    EXPECT_EQ(L"[" + text + L"]", worker.GetResult());
    auto requests = m_server->RequestsTo(CTranslateStandIn::kPath);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("zh&x=1", requests[0].Param("to"));
    EXPECT_FALSE(requests[0].HasParam("x"));
}

TEST_F(TranslateWorkerTest, StopEndsTheRunBeforeTheNextPieceAndKeepsTheResult) {
    std::atomic<CTranslateWorker*> running{nullptr};
    std::atomic<int> calls{0};
    // The translator replaces the brackets with angle brackets and runs once per piece; its second
    // call stops the worker while Run waits on that piece's reply.
    m_service->SetTranslator([&](const std::string& line) {
        // The second piece's request stops the run (its reply may or may not arrive).
        if (calls++ == 1)
            running.load()->Stop();
        return "<" + line + ">";
    });
    // Three pieces: 1500 letters, 1500 letters, one letter.
    const std::wstring first(CTranslateWorker::kChunkLength, L'a');
    CTranslateWorker worker(first + std::wstring(CTranslateWorker::kChunkLength, L'b') + L"c", kAppId, kKey, "en", 6);
    running = &worker;
    // Stop does not fail the run: Run returns 1, the result starts with the first piece's answer,
    // "c" is never sent, and only two requests arrive.
    EXPECT_EQ(1, worker.Run());
    const std::wstring result = worker.GetResult();
    EXPECT_EQ(0u, result.find(L"<" + first + L">"));
    EXPECT_EQ(std::wstring::npos, result.find(L'c'));
    EXPECT_EQ(2u, m_server->RequestCount(CTranslateStandIn::kPath));
}

TEST_F(TranslateWorkerTest, StopCutsAStalledRequest) {
    m_server->SetFault(CTranslateStandIn::kPath, StandInFault::Stall);
    CTranslateWorker worker(L"text", kAppId, kKey, "en", 50);
    std::thread stopper([&] {
        // Waiting until the stalled request reaches the server makes Stop hit a request in flight;
        // with 50 tries allowed, one request in all shows Stop also ends the retries.
        ASSERT_TRUE(m_server->WaitForRequests(1, std::chrono::seconds(10)));
        worker.Stop();
    });
    EXPECT_EQ(0, worker.Run());
    stopper.join();
    EXPECT_EQ(1u, m_server->RequestCount(CTranslateStandIn::kPath));
}

TEST_F(TranslateWorkerTest, LoadSourceFileReadsUtf16UpToTheFirstZero) {
    CTempFolder folder;
    const std::string bom = "\xff\xfe";
    const std::string body("h\0i\0\x2d\x4e\0\0z\0", 10);  // "hi中", a zero, "z"
    ASSERT_TRUE(folder.WriteFile("src.txt", bom + body));

    CTranslateWorker worker(L"", kAppId, kKey, "en", 6);
    EXPECT_EQ(0, worker.LoadSourceFile()) << "no file set";
    worker.SetSourceFile(Utf82Unicode(folder.File("missing.txt")));
    EXPECT_EQ(0, worker.LoadSourceFile());
    worker.SetSourceFile(Utf82Unicode(folder.File("src.txt")));
    // With no source file, or a path that does not exist, loading returned 0; a loaded file
    // replaces the constructor's empty text, keeping only the part before the zero.
    ASSERT_EQ(1, worker.LoadSourceFile());
    EXPECT_EQ(1, worker.Run());
    EXPECT_EQ(L"[hi中]", worker.GetResult());
}
