/*
 * Runs CLongTextToVoiceWorker end to end against a local HTTP server that answers OAuth and speech
 * requests. The worker reads a document (plain text in several encodings, or .doc/.docx through a
 * converter) and cuts it into chunks. It sends each chunk and appends the returned PCM to the
 * job's source PCM file, then may mix in background music and converts the result to the output
 * file. SetUp starts the server, registers the account that CFakeEngineContext hands out and
 * installs short-bound service settings. Each test compares what the server recorded since a count
 * taken before the run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/CLongTextToVoiceWorker.h"
#include "engine/IProgressHandler.h"
#include "foundation/DebugOutput.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "net/CServiceSettings.h"
#include "tests/engine/CFakeEngineContext.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/CBaiduTtsStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StandInSettings.h"
#include "tests/support/DocumentStandIn.h"

namespace {

using namespace std::chrono_literals;
using Chunks = std::vector<std::wstring>;

// Chinese text with a delimiter every few characters, of about `length` characters.
std::wstring ChineseText(size_t length) {
    // Each piece is the 16-character phrase plus "，" or, every third time, "。". The loop appends
    // pieces until the length is reached, and substr cuts to exactly length, so the text may end
    // mid-phrase.
    std::wstring text;
    for (int i = 0; text.size() < length; ++i)
        text += std::wstring(L"今天的天气很好我们一起去公园散步") + (i % 3 == 2 ? L"。" : L"，");
    return text.substr(0, length);
}

// One long-text row report, as passed to OnLongTextItemProgress.
struct CProgressRecord {
    std::wstring key;
    int done;
    int total;
};

// Records the long-text row reports; may run a hook at a chosen report.
class CRowProgress : public IProgressHandler {
public:
    // Other kinds of report are answered with true and not recorded.
    bool OnProgress(int) override { return true; }
    bool OnVoiceItemProgress(const std::wstring&, int, int) override { return true; }
    bool OnVoiceItemProgressCapped(const std::wstring&, int, int) override { return true; }
    bool OnLongTextItemProgress(const std::wstring& key, int done, int total) override {
        records.push_back({key, done, total});
        // The hook receives the stored record, after it has been appended to records.
        if (onReport)
            onReport(records.back());
        return true;
    }

    std::vector<CProgressRecord> records;
    std::function<void(const CProgressRecord&)> onReport;
};

class CLongTextToVoiceWorkerTest : public testing::Test {
protected:
    // The worker's media programs are taken from the document converter's folder. The OAuth server
    // accepts exactly the API key and secret that CFakeEngineContext returns by default.
    // m_musicPcmFile is pointed into the temporary folder.
    void SetUp() override {
        m_dataHome.Set(m_dir.File("data"));
        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        SetMediaProgramFolder(Utf82Unicode(DocumentStandInFolder()));

        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_oauth = std::make_unique<CBaiduOAuthStandIn>(*m_server);
        m_oauth->AddAccount("baidu-api-key", "baidu-secret");
        m_tts = std::make_unique<CBaiduTtsStandIn>(*m_server, *m_oauth);
        UseBounds(5000);
        ASSERT_EQ(0, ::mkdir(m_dir.File("in").c_str(), 0755));
        m_settings.m_musicPcmFile = Utf82Unicode(m_dir.File("music_bgm.pcm"));
    }

    // Both the program folder and the service settings are process-wide, so they are reset to keep
    // later tests unaffected.
    void TearDown() override {
        SetMediaProgramFolder(L"");
        CServiceSettings::Replace(CServiceSettings());
    }

    // The OAuth and speech URLs are put into ShortBoundSettings(ms) so that every request goes to
    // the local server.
    void UseBounds(int ms) {
        CServiceSettings settings = ShortBoundSettings(ms);
        settings.baiduOAuthUrl = m_oauth->Url();
        settings.baiduTtsUrl = m_tts->Url();
        CServiceSettings::Replace(settings);
    }

    // A job for an input file in "in", with its output reserved in "out" as the task does.
    CLongTextJob MakeJob(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(m_dir.WriteFile("in/" + name, bytes));
        CLongTextJob job(Utf82Unicode(m_dir.File("in/" + name)));
        EXPECT_TRUE(CreateFolderPath(Utf82Unicode(m_dir.File("out"))));
        job.outputFile =
            MakeUniqueFilePath(Utf82Unicode(m_dir.File("out/")) + job.name + L"." + m_settings.m_format, false);
        return job;
    }

    // Each call replaces m_worker, so GetErrorText and GetTextSource read the latest run. The
    // tests treat 1 as success and 0 as failure or stop.
    int Run(const CLongTextJob& job, CLongTextToVoiceWorker::Mode mode = CLongTextToVoiceWorker::Mode::Convert) {
        m_worker = std::make_unique<CLongTextToVoiceWorker>(m_settings, job, mode, &m_context);
        m_worker->SetProgressHandler(&m_progress);
        return m_worker->Run();
    }

    // The calls the stand-in answered with audio, from the `from`th on.
    std::vector<CBaiduTtsCall> CallsSince(size_t from) const {
        auto calls = m_tts->Calls();
        // from is clamped to the call count, so a start past the end yields no calls instead of an
        // invalid erase.
        calls.erase(calls.begin(), calls.begin() + std::min(from, calls.size()));
        return calls;
    }

    // Their texts, as wide text.
    Chunks SentSince(size_t from) const {
        Chunks texts;
        for (const auto& call : CallsSince(from))
            texts.push_back(Utf82Unicode(call.text));
        return texts;
    }

    std::string PcmSince(size_t from) const {
        std::string pcm;
        for (const auto& call : CallsSince(from))
            pcm += call.pcm;
        return pcm;
    }

    // Bytes of 16 kHz mono PCM that a media file decodes to.
    int64_t DecodedBytes(const std::wstring& path) {
        const std::wstring decoded = Utf82Unicode(m_dir.File("decoded.pcm"));
        // Used below with a tolerance of 0.15 × 32000 bytes, which is 0.15 s of 16 kHz mono at 2
        // bytes per sample.
        EXPECT_TRUE(ConvertToPcm(path, decoded, 0));
        return static_cast<int64_t>(ReadFileBytes(Unicode2Utf8(decoded)).size());
    }

    CTempFolder m_dir;
    CScopedEnv m_dataHome{"XDG_DATA_HOME", std::nullopt};
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CBaiduOAuthStandIn> m_oauth;
    std::unique_ptr<CBaiduTtsStandIn> m_tts;
    CFakeEngineContext m_context;
    CAudioFormatSettings m_settings;
    CRowProgress m_progress;
    std::unique_ptr<CLongTextToVoiceWorker> m_worker;
};

// CutIntoChunks takes windows of at most 450 characters. Each chunk ends after the last delimiter
// in its window, with a run of delimiters kept whole. A window without a delimiter is cut at 450.
// Blanks after the final delimiter are dropped. For example, 100 x, "，", 199 y, "！" and 199 z
// total 500 characters: the last delimiter in the first 450 is "！" at 301, leaving the 199 z as a
// second chunk. "ab...cd" shows that a short text is still cut after its last delimiter.
TEST(CLongTextChunkTest, ChunksEndAfterTheLastDelimiterOfTheirWindow) {
    const std::wstring a450(450, L'a');
    struct Row {
        const char* name;
        std::wstring text;
        Chunks expected;
    };
    const Row rows[] = {
        {"450 without delimiters", a450, {a450}},
        {"451 without delimiters", a450 + L"b", {a450, L"b"}},
        {"delimiter at the end of the window",
         std::wstring(449, L'a') + L"。" + L"bbb",
         {std::wstring(449, L'a') + L"。", L"bbb"}},
        {"only delimiter is the last character", L"一句话。", {L"一句话。"}},
        {"run of dots is cut after its last dot", L"ab...cd", {L"ab...", L"cd"}},
        {"run of ideographic stops", L"甲。。。乙", {L"甲。。。", L"乙"}},
        {"lone stop", L"。", {L"。"}},
        {"delimiters across windows",
         std::wstring(100, L'x') + L"，" + std::wstring(199, L'y') + L"！" + std::wstring(199, L'z'),
         {std::wstring(100, L'x') + L"，" + std::wstring(199, L'y') + L"！", std::wstring(199, L'z')}},
        {"line feed and angle bracket count", L"a\nb>c", {L"a\nb>", L"c"}},
        {"empty", L"", {}},
        {"blanks after the last delimiter", L"你好。世界。  ", {L"你好。世界。"}},
        {"line end and ideographic space after the last delimiter", L"你好。\r\n\u3000 ", {L"你好。\r\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, CLongTextToVoiceWorker::CutIntoChunks(row.text));
        // Walking the text gives the same chunks, each a view into the text that ends where the
        // walk stands, and the walk ends at the end of the text.
        Chunks walked;
        // p is the walk's position. NextChunk returns an empty view once only blanks, or nothing,
        // remain.
        size_t p = 0;
        for (std::wstring_view chunk = CLongTextToVoiceWorker::NextChunk(row.text, p); !chunk.empty();
             chunk = CLongTextToVoiceWorker::NextChunk(row.text, p)) {
            // Each chunk is a view into row.text, not a copy, and it ends exactly at text[p].
            EXPECT_EQ(row.text.data() + p, chunk.data() + chunk.size());
            walked.emplace_back(chunk);
        }
        EXPECT_EQ(row.expected, walked);
        // The walk also consumes trailing blanks, so p reaches the end even where no chunk covers
        // them.
        EXPECT_EQ(row.text.size(), p);
    }
}

// Each row is a full run. The server must receive exactly the table's chunks, in order, and the
// source PCM file must be the concatenation of the audio it returned. The last loop checks that
// the server judged every speech request "ok".
TEST_F(CLongTextToVoiceWorkerTest, ChunkTableReachesTheServiceAsRequests) {
    const std::wstring a450(450, L'啊');
    struct Row {
        const char* name;
        std::wstring text;
        Chunks expected;
    };
    const Row rows[] = {
        {"450", a450, {a450}},
        {"451", a450 + L"吧", {a450, L"吧"}},
        {"delimiter at the end",
         std::wstring(449, L'啊') + L"。" + L"吧吧",
         {std::wstring(449, L'啊') + L"。", L"吧吧"}},
        {"runs of delimiters", L"等一下...好的。。。走吧", {L"等一下...好的。。。", L"走吧"}},
        {"blanks after the last delimiter", L"你好。世界。  ", {L"你好。世界。"}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = m_tts->Calls().size();
        const CLongTextJob job = MakeJob("table" + std::to_string(n++) + ".txt", Unicode2Utf8(row.text));
        ASSERT_EQ(1, Run(job)) << Unicode2Utf8(m_worker->GetErrorText());
        EXPECT_EQ(row.expected, SentSince(before));
        EXPECT_EQ(PcmSince(before), ReadFileBytes(Unicode2Utf8(job.srcPcmFile)));
    }
    for (const auto& request : m_server->RequestsTo(CBaiduTtsStandIn::kPath))
        EXPECT_EQ("ok", request.verdict);
}

// The same text, encoded five ways, must decode identically. That text is 700 characters plus a
// second line, and the encodings are UTF-8 with and without a byte-order mark, UTF-16 LE and BE
// with marks, and GBK without one. Every run must send the same chunks and the same form fields,
// once the per-request "tok" field is removed.
TEST_F(CLongTextToVoiceWorkerTest, EveryEncodingGivesTheSameChunksAndRequests) {
    const std::wstring text = ChineseText(700) + L"\n第二行。";
    struct Row {
        const char* name;
        std::string bytes;
    };
    const std::string utf8 = Encode(text, "UTF-8");
    const Row rows[] = {
        {"utf-8 with mark", "\xEF\xBB\xBF" + utf8},
        {"utf-8", utf8},
        {"utf-16le", "\xFF\xFE" + Encode(text, "UTF-16LE")},
        {"utf-16be", "\xFE\xFF" + Encode(text, "UTF-16BE")},
        {"gbk", Encode(text, "GBK")},
    };
    std::optional<std::vector<std::vector<std::pair<std::string, std::string>>>> first;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = m_tts->Calls().size();
        ASSERT_EQ(1, Run(MakeJob("enc" + std::to_string(n++) + ".txt", row.bytes)))
            << Unicode2Utf8(m_worker->GetErrorText());
        EXPECT_EQ(CLongTextToVoiceWorker::CutIntoChunks(text), SentSince(before));
        std::vector<std::vector<std::pair<std::string, std::string>>> forms;
        for (const auto& call : CallsSince(before)) {
            auto fields = call.fields;
            std::erase_if(fields, [](const auto& field) { return field.first == "tok"; });  // a token per request
            forms.push_back(fields);
        }
        // The first row's forms become the reference for the rest.
        if (!first)
            first = forms;
        EXPECT_EQ(*first, forms);
    }
}

// A .txt document in GB18030 (the ANSI code page read as its superset): its four-byte
// characters reach the service as they are.
TEST_F(CLongTextToVoiceWorkerTest, Gb18030FourByteCharactersReachTheServiceIntact) {
    const std::wstring text = L"\u3400\u5B57\u548C\U00020000\u5B57\uFF0C\u4E2D\u6587\u3002";  // 㐀字和𠀀字，中文。
    const std::string bytes = Encode(text, "GB18030");
    // Makes sure the test's own encoder produced a four-byte sequence; without one, the test would
    // prove nothing about such characters.
    ASSERT_NE(std::string::npos, bytes.find("\x81\x39\xEE\x39")) << "the test's own encoder";
    const size_t before = m_tts->Calls().size();
    ASSERT_EQ(1, Run(MakeJob("gb18030.txt", bytes))) << Unicode2Utf8(m_worker->GetErrorText());
    // Texts shows the whole document arriving as one chunk, character for character.
    EXPECT_EQ(std::vector<std::string>{Unicode2Utf8(text)}, m_tts->Texts());
    EXPECT_EQ(Chunks{text}, SentSince(before));
}

// For each of docx and doc, ConvertDocument builds the document from a UTF-8 source, and the job
// runs on it. The sent text must include the first and last paragraphs. The source PCM must equal
// the returned audio, the text work file must hold the extracted text, and the output must decode
// to within 0.15 s of the PCM length.
TEST_F(CLongTextToVoiceWorkerTest, DocxAndDocBecomeAnMp3OfTheAudioSent) {
    const std::wstring text = L"第一段文字，说天气。\n第二段文字，说公园！\n第三段结束。";
    ASSERT_TRUE(m_dir.WriteFile("source.txt", "\xEF\xBB\xBF" + Unicode2Utf8(text)));
    for (const char* ext : {"docx", "doc"}) {
        SCOPED_TRACE(ext);
        const std::string document = m_dir.File(std::string("in/document.") + ext);
        ASSERT_TRUE(ConvertDocument(Utf82Unicode(m_dir.File("source.txt")), Utf82Unicode(document)));
        CLongTextJob job(Utf82Unicode(document));
        // The output path is built here because MakeJob would write its own input bytes instead of
        // the converted document.
        job.outputFile = MakeUniqueFilePath(Utf82Unicode(m_dir.File("out_")) + Utf82Unicode(ext) + L".mp3", false);
        const size_t before = m_tts->Calls().size();

        ASSERT_EQ(1, Run(job)) << Unicode2Utf8(m_worker->GetErrorText());
        std::wstring joined;
        for (const auto& chunk : SentSince(before))
            joined += chunk;
        EXPECT_NE(std::wstring::npos, joined.find(L"第一段文字，说天气。"));
        EXPECT_NE(std::wstring::npos, joined.find(L"第三段结束。"));
        const std::string pcm = PcmSince(before);
        EXPECT_EQ(pcm, ReadFileBytes(Unicode2Utf8(job.srcPcmFile)));
        EXPECT_GT(ReadFileBytes(Unicode2Utf8(job.textFile)).size(), 10u);
        EXPECT_NEAR(static_cast<double>(pcm.size()), static_cast<double>(DecodedBytes(job.outputFile)), 0.15 * 32000);
    }
}

TEST_F(CLongTextToVoiceWorkerTest, AnExistingTextWorkFileIsNotConvertedAgain) {
    // Not a Word document at all: only the text work file can make this job succeed.
    CLongTextJob job = MakeJob("report.docx", "this is no docx");
    ASSERT_FALSE(job.textFile.empty());
    ASSERT_TRUE(CreateFolderPath(GetFileDir(job.textFile, false)));
    ASSERT_TRUE(std::ofstream(Unicode2Utf8(job.textFile)) << "早先转换好的文字。");
    // The stamp matches the document as it is, so the worker takes the text work file as a current
    // conversion. GetTextSource afterwards returns that same stamp.
    job.textSource = CFileStamp::Of(job.path);  // converted from the document as it is
    ASSERT_EQ(1, Run(job)) << Unicode2Utf8(m_worker->GetErrorText());
    EXPECT_EQ(Chunks{L"早先转换好的文字。"}, SentSince(0));
    EXPECT_EQ(job.textSource, m_worker->GetTextSource());
}

// The converted text of a document serves only while the document keeps the size and the
// modification time it had when it was converted; an edited document is converted again.
TEST_F(CLongTextToVoiceWorkerTest, AnEditedDocumentIsConvertedAgain) {
    const std::wstring first = L"第一版的文字。";
    const std::wstring second = L"第二版的文字，比第一版长得多。";
    for (const auto& [name, text] : {std::pair{"first", first}, std::pair{"second", second}}) {
        ASSERT_TRUE(m_dir.WriteFile(std::string(name) + ".txt", "\xEF\xBB\xBF" + Unicode2Utf8(text)));
        ASSERT_TRUE(ConvertDocument(Utf82Unicode(m_dir.File(std::string(name) + ".txt")),
                                    Utf82Unicode(m_dir.File(std::string(name) + ".docx"))));
    }
    // The documents must differ in size, or the OtherContent row could not be told apart by size
    // alone.
    ASSERT_NE(ReadFileBytes(m_dir.File("first.docx")).size(), ReadFileBytes(m_dir.File("second.docx")).size());
    const std::wstring kept = L"上次转换留下的文字。";

    // None leaves the document as stamped. OtherContent swaps in the second document but restores
    // the stamped modification time, so only the size differs. Touched keeps the content and moves
    // the modification time later.
    enum class Edit { None, OtherContent, Touched };
    struct Row {
        const char* name;
        Edit edit;
        std::wstring spoken;
    };
    const Row rows[] = {
        {"unchanged document: the converted text serves", Edit::None, kept},
        // The converter ends the text with a line feed.
        {"other content, other size, same time", Edit::OtherContent, second + L"\n"},
        {"same content, later modification time", Edit::Touched, first + L"\n"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CLongTextJob job = MakeJob("edited" + std::to_string(n++) + ".docx", ReadFileBytes(m_dir.File("first.docx")));
        // As a first run left it: the text work file holds a conversion of the document as it was.
        ASSERT_TRUE(CreateFolderPath(GetFileDir(job.textFile, false)));
        ASSERT_TRUE(std::ofstream(Unicode2Utf8(job.textFile)) << Unicode2Utf8(kept));
        job.textSource = CFileStamp::Of(job.path);
        ASSERT_TRUE(job.textSource.IsKnown());
        const std::string document = Unicode2Utf8(job.path);
        // times[0] is the access time, left alone through UTIME_OMIT; times[1] is the modification
        // time, set per row.
        timespec times[2] = {{0, UTIME_OMIT}, {}};
        if (row.edit == Edit::OtherContent) {
            ASSERT_TRUE(m_dir.WriteFile("in/" + Unicode2Utf8(job.name), ReadFileBytes(m_dir.File("second.docx"))));
            // The nanosecond stamp is split into seconds and remainder; for example 1500000123 ns
            // gives {1, 500000123}.
            times[1] = {static_cast<time_t>(job.textSource.mtimeNs / 1000000000), job.textSource.mtimeNs % 1000000000};
            ASSERT_EQ(0, ::utimensat(AT_FDCWD, document.c_str(), times, 0));
        } else if (row.edit == Edit::Touched) {
            // Whole seconds plus 5 with zero nanoseconds: between 4 and 5 s after the stamp.
            times[1] = {static_cast<time_t>(job.textSource.mtimeNs / 1000000000) + 5, 0};
            ASSERT_EQ(0, ::utimensat(AT_FDCWD, document.c_str(), times, 0));
        }
        const size_t before = m_tts->Calls().size();

        ASSERT_EQ(1, Run(job)) << Unicode2Utf8(m_worker->GetErrorText());
        EXPECT_EQ(Chunks{row.spoken}, SentSince(before));
        // What the next run compares with: the document as it is now.
        EXPECT_EQ(CFileStamp::Of(job.path), m_worker->GetTextSource());
    }
}

// Every fault makes each attempt at the first chunk fail. The run returns 0, and the error names
// the row's part on a single line. The server sees exactly kAttemptsPerChunk requests, the account
// is refetched three times, the source PCM stays empty and no output file is left.
TEST_F(CLongTextToVoiceWorkerTest, RepliesThatAreNoAudioFailTheJobAndLeaveNoOutput) {
    struct Row {
        const char* name;
        BaiduTtsFault fault;
        std::wstring part;
    };
    const Row rows[] = {
        {"err_no", BaiduTtsFault::ErrNo, L"合成后端错误"},
        {"html error page", BaiduTtsFault::HtmlErrorPage, L"502 Bad Gateway"},
        {"proxy page", BaiduTtsFault::ProxyPage, L"请先登录网络"},
        {"empty body", BaiduTtsFault::EmptyBody, L"HTTP 200"},
        // Read whole and kept in one line: nothing after a zero byte is lost, no line end stays.
        {"err_no over several lines, with a zero byte", BaiduTtsFault::ErrNoWithZeroAndLineEnds,
         L"{\"err_no\":502, \"err_msg\":\"token invalid.\"} after the zero byte"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears server-level faults; the speech fault for this row is set on m_tts just after.
        m_server->ClearFaults();
        m_tts->SetFault(row.fault);
        const size_t before = m_server->RequestCount(CBaiduTtsStandIn::kPath);
        const int refetches = m_context.baiduRefetches.load();
        const CLongTextJob job = MakeJob("fail" + std::to_string(n++) + ".txt", "第一句。第二句。");
        EXPECT_EQ(0, Run(job));
        const std::wstring error = m_worker->GetErrorText();
        EXPECT_NE(std::wstring::npos, error.find(row.part)) << Unicode2Utf8(error);
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](wchar_t c) { return c < 0x20; }))
            << "one line: " << Unicode2Utf8(error);
        EXPECT_EQ(before + CLongTextToVoiceWorker::kAttemptsPerChunk, m_server->RequestCount(CBaiduTtsStandIn::kPath));
        EXPECT_EQ(refetches + 3, m_context.baiduRefetches.load());
        EXPECT_EQ("", ReadFileBytes(Unicode2Utf8(job.srcPcmFile)));
        EXPECT_FALSE(Exists(Unicode2Utf8(job.outputFile)));
    }
}

// The proxy-page fault is given a count of 2. The run still succeeds after two refetches, and the
// PCM file holds only audio the server served, none from the faulty replies.
TEST_F(CLongTextToVoiceWorkerTest, ARetriedChunkLeavesOnlyItsGoodAudio) {
    m_tts->SetFault(BaiduTtsFault::ProxyPage, 2);
    const CLongTextJob job = MakeJob("retry.txt", "第一句。第二句。");
    ASSERT_EQ(1, Run(job)) << Unicode2Utf8(m_worker->GetErrorText());
    EXPECT_EQ(2, m_context.baiduRefetches.load());
    EXPECT_EQ(m_tts->AllPcm(), ReadFileBytes(Unicode2Utf8(job.srcPcmFile)));
    EXPECT_EQ(Chunks{L"第一句。第二句。"}, SentSince(0));
}

// A tone WAV is mixed under about 120 characters of speech, with and without looping. The mix must
// be as long as the voice. In its tail, mix minus voice is loud when the music loops and silent
// when it does not.
TEST_F(CLongTextToVoiceWorkerTest, BackgroundMusicIsLoopedUnderTheSpeech) {
    const std::string music = m_dir.File("music.wav");
    WriteToneWav(music, 0.5, 1000, 8000);
    m_settings.m_addMusic = 1;
    m_settings.m_musicFile = Utf82Unicode(music);
    struct Row {
        int loop;
        bool musicInTail;
    };
    int n = 0;
    for (const Row& row : {Row{1, true}, Row{0, false}}) {
        SCOPED_TRACE(row.loop);
        m_settings.m_loop = row.loop;
        const CLongTextJob job = MakeJob("music" + std::to_string(n++) + ".txt", Unicode2Utf8(ChineseText(120)));
        ASSERT_EQ(1, Run(job)) << Unicode2Utf8(m_worker->GetErrorText());
        const auto voice = Samples(ReadFileBytes(Unicode2Utf8(job.srcPcmFile)));
        const auto mix = Samples(ReadFileBytes(Unicode2Utf8(job.mixPcmFile)));
        ASSERT_EQ(voice.size(), mix.size());
        // More than three seconds at 16000 samples per second.
        ASSERT_GT(voice.size(), 16000u * 3);
        // The last 6400 samples, which is 0.4 s at 16 kHz.
        const double tail = ResidualRms(mix, voice, mix.size() - 6400, mix.size());
        if (row.musicInTail)
            EXPECT_GT(tail, 3000);
        else
            EXPECT_LT(tail, 1);
        EXPECT_NEAR(static_cast<double>(voice.size() * 2), static_cast<double>(DecodedBytes(job.outputFile)),
                    0.15 * 32000);
        // The last three reports, keyed by the job path, must be 90, 95 and 100.
        ASSERT_GE(m_progress.records.size(), 3u);
        EXPECT_EQ(90, m_progress.records[m_progress.records.size() - 3].done);
        EXPECT_EQ(95, m_progress.records[m_progress.records.size() - 2].done);
        EXPECT_EQ(100, m_progress.records.back().done);
        EXPECT_EQ(job.path, m_progress.records.back().key);
    }
}

TEST_F(CLongTextToVoiceWorkerTest, StopEndsTheJobBetweenChunks) {
    // 1000 characters with chunks of at most 450 make at least three chunks.
    const CLongTextJob job = MakeJob("stop.txt", Unicode2Utf8(ChineseText(1000)));
    m_progress.onReport = [this](const CProgressRecord& record) {
        if (record.total > 100 && record.done > 0)
            m_worker->Stop();  // the second chunk is announced
    };
    EXPECT_EQ(0, Run(job));
    EXPECT_EQ(L"", m_worker->GetErrorText());
    EXPECT_EQ(1u, m_tts->Calls().size());
    EXPECT_FALSE(Exists(Unicode2Utf8(job.outputFile)));
}

// With a 120 s bound, a stalled request would hang the run, so Run goes on another thread. Stop
// must end the stalled request within 20 s, with no retry, no refetch, no error text and no
// output.
TEST_F(CLongTextToVoiceWorkerTest, StopEndsAStalledRequestWithoutRetrying) {
    UseBounds(120000);
    m_server->SetFault(CBaiduTtsStandIn::kPath, StandInFault::Stall);
    const CLongTextJob job = MakeJob("stall.txt", "停在这里。");
    m_worker =
        std::make_unique<CLongTextToVoiceWorker>(m_settings, job, CLongTextToVoiceWorker::Mode::Convert, &m_context);
    auto run = std::async(std::launch::async, [this] { return m_worker->Run(); });
    // Waits for two requests on the server before stopping, so that Stop hits the stalled request.
    ASSERT_TRUE(m_server->WaitForRequests(2, 20s));  // the token, then the stalled request

    m_worker->Stop();
    ASSERT_EQ(std::future_status::ready, run.wait_for(20s));
    EXPECT_EQ(0, run.get());
    EXPECT_EQ(L"", m_worker->GetErrorText());
    EXPECT_EQ(1u, m_server->RequestCount(CBaiduTtsStandIn::kPath));
    EXPECT_EQ(0, m_context.baiduRefetches.load());
    EXPECT_FALSE(Exists(Unicode2Utf8(job.outputFile)));
}

// An empty file, ASCII whitespace, a lone UTF-8 mark and ideographic spaces with a line feed all
// fail with 文档内容为空. None of them sends any speech request.
TEST_F(CLongTextToVoiceWorkerTest, EmptyOrBlankDocumentsFailWithAReason) {
    const std::string rows[] = {"", "   \r\n\t", "\xEF\xBB\xBF", Unicode2Utf8(L"\u3000\u3000\n")};
    int n = 0;
    for (const std::string& bytes : rows) {
        SCOPED_TRACE(n);
        const CLongTextJob job = MakeJob("blank" + std::to_string(n++) + ".txt", bytes);
        EXPECT_EQ(0, Run(job));
        EXPECT_EQ(L"文档内容为空", m_worker->GetErrorText());
        EXPECT_FALSE(Exists(Unicode2Utf8(job.outputFile)));
    }
    EXPECT_EQ(0u, m_server->RequestCount(CBaiduTtsStandIn::kPath));
}

TEST_F(CLongTextToVoiceWorkerTest, TrialSpeaksTheFirstThirtyCharactersAndWritesNoOutput) {
    const std::wstring text = ChineseText(1000);
    CLongTextJob job = MakeJob("trial.txt", Unicode2Utf8(text));
    // Removes any file at the output path, so the later check shows that the trial wrote none.
    DeleteFileIfExists(job.outputFile);
    ASSERT_EQ(1, Run(job, CLongTextToVoiceWorker::Mode::Trial));
    // Only the chunks of the first 30 characters are sent, and their audio fills the source PCM
    // file.
    EXPECT_EQ(CLongTextToVoiceWorker::CutIntoChunks(text.substr(0, 30)), SentSince(0));
    EXPECT_EQ(m_tts->AllPcm(), ReadFileBytes(Unicode2Utf8(job.srcPcmFile)));
    EXPECT_TRUE(m_progress.records.empty());
    EXPECT_FALSE(Exists(Unicode2Utf8(job.outputFile)));
}

TEST_F(CLongTextToVoiceWorkerTest, FailedConversionWithoutMusicSaysMixOrConversionFailed) {
    // An unknown format makes the final conversion fail after the speech has been fetched.
    m_settings.m_format = L"nosuchformat";
    const CLongTextJob job = MakeJob("format.txt", "一句话。");
    EXPECT_EQ(0, Run(job));
    // The fixed message, then the converter's own reason.
    const std::wstring error = m_worker->GetErrorText();
    // rfind with position 0 returns 0 only when the error starts with the fixed prefix.
    EXPECT_EQ(0u, error.rfind(L"混音或音频转换失败：", 0)) << Unicode2Utf8(error);
    EXPECT_GT(error.size(), std::wstring(L"混音或音频转换失败：").size());
    EXPECT_FALSE(Exists(Unicode2Utf8(job.outputFile)));
}

// With echo on, the server's error reply repeats the request, so account values and tokens could
// reach the error text. The run fails with err_no after four tokens are issued. Neither the error
// text nor any debug line may contain the three account values or any issued token.
TEST_F(CLongTextToVoiceWorkerTest, AccountValuesAndTokensStayOutOfErrorsAndDebugLines) {
    std::mutex mutex;
    std::wstring debug;
    SetDebugSink([&](std::wstring_view text) {
        std::lock_guard lock(mutex);
        debug += text;
    });
    m_tts->SetEchoRequests(true);
    const CLongTextJob job = MakeJob("secret.txt", "一句话。");
    EXPECT_EQ(0, Run(job));
    // The sink is removed before the collected debug text is read.
    SetDebugSink({});
    const std::wstring error = m_worker->GetErrorText();
    EXPECT_NE(std::wstring::npos, error.find(L"err_no"));
    EXPECT_EQ(4, m_oauth->IssuedCount());
    std::lock_guard lock(mutex);
    std::vector<std::string> secrets = {"baidu-api-key", "baidu-secret", "baidu-app"};
    for (int i = 1; i <= m_oauth->IssuedCount(); ++i)
        secrets.push_back("24.stand-in-" + std::to_string(i));
    for (const std::string& secret : secrets) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(std::wstring::npos, error.find(Utf82Unicode(secret)));
        EXPECT_EQ(std::wstring::npos, debug.find(Utf82Unicode(secret)));
    }
}

}  // namespace
