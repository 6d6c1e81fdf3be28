/*
 * Tests for CErrorLog. Redact masks the value of any credential-like key and every registered
 * secret, and leaves other text alone. Append redacts a line, writes it to the log file in the
 * ANSI code page, and returns false when the file cannot be opened. Concurrent Append calls keep
 * each line whole. DefaultPath builds the log path from XDG_DATA_HOME. The Redact test writes no
 * file, while the Append tests write into a CTempFolder and read the raw bytes back.
 */
#include "engine/CErrorLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/StrConvert.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// The table checks both kinds of masking. A value after a credential key, written with "=", ":" or
// a quoted JSON pair, becomes *** up to the next "&", ";", "," or quote. A registered secret
// becomes *** wherever it appears. Keys are matched as whole names, so "monkey", "keyboard" and
// "SignatureMethod" keep their values. The three-letter secret stays visible.
TEST(CErrorLog, SecretsNeverReachTheLine) {
    // An empty path gives Append nowhere to write, so only Redact is exercised here.
    CErrorLog log(L"");
    log.AddSecret(L"registered-secret-value");
    log.AddSecret(L"abc");  // too short to be told apart from ordinary text
    // Registered after the shorter secret it holds: still hidden whole.
    log.AddSecret(L"renewed-registered-secret-value");
    struct Row {
        const wchar_t* line;
        const wchar_t* written;
    } rows[] = {
        {L"TextToVoice errorMessage:上传数据失败\n", L"TextToVoice errorMessage:上传数据失败\n"},
        {L"url?appkey=app-1&token=tok-XYZ&x=1", L"url?appkey=***&token=***&x=1"},
        {L"{\"access_token\":\"24.abcdef\",\"expires_in\":3600}", L"{\"access_token\":\"***\",\"expires_in\":3600}"},
        {L"AccessKeyId=LTAI4x&Signature=a%2Fb%3D&SignatureMethod=HMAC-SHA1",
         L"AccessKeyId=***&Signature=***&SignatureMethod=HMAC-SHA1"},
        {L"client_secret: s3cr3t; api_key = k9", L"client_secret: ***; api_key = ***"},
        {L"reply echoed registered-secret-value twice: registered-secret-value", L"reply echoed *** twice: ***"},
        {L"monkey: business, keyboard=ok, abc", L"monkey: business, keyboard=ok, abc"},
        {L"Sign=ABCDEF0123", L"Sign=***"},
        {L"renewed: renewed-registered-secret-value", L"renewed: ***"},
    };
    for (const Row& row : rows) {
        // Each failing row is labelled with its input line, converted to UTF-8 for the gtest
        // output.
        SCOPED_TRACE(Unicode2Utf8(row.line));
        EXPECT_EQ(row.written, log.Redact(row.line));
    }
}

// Redaction happens before the write, as the token value in the second line shows. The file holds
// code-page bytes, not UTF-8, and the emoji comes out as a single '?'.
TEST(CErrorLog, AppendsLinesInTheAnsiCodePage) {
    CTempFolder dir;
    CErrorLog log(Utf82Unicode(dir.File("Error.log")));
    ASSERT_TRUE(log.Append(L"上传\n"));
    ASSERT_TRUE(log.Append(L"a😀b token=t0k3n\n"));
    // "上传" is C9CF B4AB in CP936; a character it cannot hold becomes '?'.
    EXPECT_EQ("\xC9\xCF\xB4\xAB\na?b token=***\n", ReadFileBytes(dir.File("Error.log")));
}

// Four threads each append 50 lines of 40 copies of their own letter plus a line feed.
TEST(CErrorLog, ConcurrentLinesStayWhole) {
    CTempFolder dir;
    CErrorLog log(Utf82Unicode(dir.File("Error.log")));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i)
                log.Append(std::wstring(40, static_cast<wchar_t>(L'a' + t)) + L"\n");
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::string bytes = ReadFileBytes(dir.File("Error.log"));
    // 200 lines (4 threads × 50) of 41 bytes (40 letters + '\n'). A line torn by another thread's
    // write would break the 41-byte slots checked below.
    ASSERT_EQ(200u * 41u, bytes.size());
    // Every slot must be one letter repeated 40 times and end in '\n', so interleaved bytes from
    // two Append calls show up here.
    for (size_t at = 0; at < bytes.size(); at += 41) {
        EXPECT_EQ(std::string(40, bytes[at]), bytes.substr(at, 40));
        EXPECT_EQ('\n', bytes[at + 40]);
    }
}

// Both rows must make Append return false and write nothing: an empty path, and a path where mkdir
// has already put a directory named Error.log.
TEST(CErrorLog, AFileThatCannotBeOpenedSkipsTheLine) {
    CTempFolder dir;
    ASSERT_EQ(0, ::mkdir(dir.File("Error.log").c_str(), 0755));
    struct Row {
        const char* name;
        std::wstring path;
    } rows[] = {{"unknown data folder", L""}, {"a folder in the way", Utf82Unicode(dir.File("Error.log"))}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CErrorLog log(row.path);
        EXPECT_FALSE(log.Append(L"line\n"));
    }
}

TEST(CErrorLog, DefaultPathIsInTheProductDataFolder) {
    CTempFolder dir;
    CScopedEnv data("XDG_DATA_HOME", dir.Path());
    // DefaultPath reads XDG_DATA_HOME (set through CScopedEnv) and appends the application folder
    // and Error.log.
    EXPECT_EQ(Utf82Unicode(dir.Path()) + L"/TarvoTextVoiceConverter/Error.log", CErrorLog::DefaultPath());
}

}  // namespace
