/*
 * Checks CBLLDumpCatchUpload, which turns a crash into one form posted to the log server and shows
 * the server's answer in a box. The fixture starts an HTTP server with a crash-log handler, points
 * the global service settings' log server URL at it with short bounds, and puts short-bound
 * settings back in TearDown. Each observer takes a values source for version, user id and machine
 * code, plus a box callback whose text and caption land in m_boxes. Two static helpers are tested
 * alone: the exception record's text line, and the alarm seconds derived from the post's total
 * bound.
 */
#include "app/CBLLDumpCatchUpload.h"

#include <signal.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CSysInfo.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "tests/support/CCrashLogStandIn.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/StandInSettings.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class DumpCatchUploadTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_log = std::make_unique<CCrashLogStandIn>(*m_server);
        CServiceSettings settings = ShortBoundSettings();
        settings.logServerUrl = m_server->BaseUrl();
        // Replace changes settings shared by every observer in the process, which is why TearDown
        // resets them before the next test.
        CServiceSettings::Replace(settings);
    }
    void TearDown() override { CServiceSettings::Replace(ShortBoundSettings()); }

    // The values are copied into the source lambda and returned whenever the observer asks; the
    // box lambda appends each text and caption pair in the order the boxes come.
    std::unique_ptr<CBLLDumpCatchUpload> MakeUpload(CBLLDumpCatchUpload::ReportValues values) {
        return std::make_unique<CBLLDumpCatchUpload>(
            [values] { return values; },
            [this](const std::wstring& text, const std::wstring& caption) { m_boxes.emplace_back(text, caption); });
    }

    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CCrashLogStandIn> m_log;
    std::vector<std::pair<std::wstring, std::wstring>> m_boxes;
};

TEST_F(DumpCatchUploadTest, OneFormInNameOrderWithTheRecordsLineAndTheAnswerInABox) {
    m_log->SetAnswer("已收到");
    // The values are version, user id and machine code, in that order, as the expected vform, uid
    // and mcode fields show.
    auto upload = MakeUpload({L"3.0.3", L"u1", L"MC1"});
    DUMP_EXCEPTION_RECORD record;
    record.ExceptionCode = SIGSEGV;
    record.ExceptionFlags = 1;
    record.ExceptionAddress = reinterpret_cast<void*>(uintptr_t{0x00007f12abcdef01});
    DUMP_EXCEPTION_POINTERS pointers{&record, nullptr};
    // OnException returns 1 in every test here, whether the post succeeds, fails or is skipped.
    EXPECT_EQ(upload->OnException(&pointers, "Signal SIGSEGV\n"), 1);

    const std::vector<std::string> bodies = m_log->Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    const std::string os = Unicode2Utf8(CSysInfo::GetOsName());
    // Fields arrive in name order. The exception field is the dump text followed by the record's
    // line: SIGSEGV 11 as 0x0000000b, flags in lowercase hex, the address as 16 uppercase digits.
    const Fields expected = {
        {"exception", "Signal SIGSEGV\nExceptionCode:0x0000000b,ExceptionFlags:0x00000001,SysName:" + os +
                          ",ExceptionAddress:0x00007F12ABCDEF01,NumberParameters:0x00000000\n\n\n"},
        {"mcode", "MC1"},
        {"uid", "u1"},
        {"vform", "3.0.3"},
    };
    EXPECT_EQ(CCrashLogStandIn::Fields(bodies[0]), expected);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], std::make_pair(std::wstring(L"已收到"), std::wstring(L"提示")));
    EXPECT_EQ(upload->GetReportCount(), 1);
}

TEST_F(DumpCatchUploadTest, EveryValueArrivesIntactWhateverItHolds) {
    // Each value holds characters a form must encode (ampersand, equals, percent, non-ASCII,
    // newline), so a value like "x=1&mcode=forged" must not add or replace a field.
    const std::wstring tricky[] = {L"a&b=c", L"x=1&mcode=forged", L"100% + more", L"中文&=", L"line\nfeed"};
    for (const std::wstring& text : tricky) {
        SCOPED_TRACE(Unicode2Utf8(text));
        m_server->ClearRequests();
        auto upload = MakeUpload({text + L"v", text + L"u", text + L"m"});
        const std::string dump = Unicode2Utf8(text);
        // The crash library writes the ANSI code page.
        upload->OnException(nullptr, WideByte2Acsi(text).c_str());
        const std::vector<std::string> bodies = m_log->Bodies();
        ASSERT_EQ(bodies.size(), 1u);
        const Fields expected = {{"exception", dump},  // no record: the dump text only
                                 {"mcode", dump + "m"},
                                 {"uid", dump + "u"},
                                 {"vform", dump + "v"}};
        EXPECT_EQ(CCrashLogStandIn::Fields(bodies[0]), expected);
    }
}

// Only the first crash of an observer posts and shows a box, but every call counts: two calls give
// a report count of 2.
TEST_F(DumpCatchUploadTest, ASecondCrashOfTheRunSendsNothing) {
    auto upload = MakeUpload({L"v", L"u", L"m"});
    EXPECT_EQ(upload->OnException(nullptr, "first"), 1);
    EXPECT_EQ(upload->OnException(nullptr, "second"), 1);
    EXPECT_EQ(m_log->Bodies().size(), 1u);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(upload->GetReportCount(), 2);
}

// A stalled server receives the body but never answers, while port 1 refuses the connection. Both
// must give one error box with a non-empty text, and a second crash must neither post again nor
// show another box.
TEST_F(DumpCatchUploadTest, AFailedReportShowsTheErrorAndIsNotRetried) {
    struct Row {
        const char* name;
        bool stall;
    };
    const Row rows[] = {{"stalled server", true}, {"no server", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        m_server->ClearRequests();
        if (row.stall) {
            m_log->SetStalled(true);
        } else {
            CServiceSettings settings = ShortBoundSettings();
            settings.logServerUrl = "http://127.0.0.1:1";
            CServiceSettings::Replace(settings);
        }
        auto upload = MakeUpload({L"v", L"u", L"m"});
        EXPECT_EQ(upload->OnException(nullptr, "dump"), 1);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].second, L"错误");
        EXPECT_FALSE(m_boxes[0].first.empty());
        EXPECT_EQ(upload->OnException(nullptr, "dump"), 1);
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_log->Bodies().size(), row.stall ? 1u : 0u);
        // Clears the stall so the next row starts with a server that answers.
        m_log->SetStalled(false);
    }
}

// SetReportFields only presets the three fields; at the crash the values source overwrites them
// and the exception field is added.
TEST_F(DumpCatchUploadTest, PresetFieldsAreOverwrittenByTheAccountsValues) {
    auto upload = MakeUpload({L"v2", L"u2", L"m2"});
    upload->SetReportFields("v1", "u1", "m1");
    const std::map<std::string, std::string> preset = {{"mcode", "m1"}, {"uid", "u1"}, {"vform", "v1"}};
    EXPECT_EQ(upload->GetFields(), preset);
    upload->OnException(nullptr, "d");
    const std::map<std::string, std::string> sent = {
        {"exception", "d"}, {"mcode", "m2"}, {"uid", "u2"}, {"vform", "v2"}};
    EXPECT_EQ(upload->GetFields(), sent);
}

// The user id comes from the static source set by SetUserIdSource and is read at the crash, so a
// change made after the observer exists still shows. With no source, or an empty user, uid is sent
// empty.
TEST_F(DumpCatchUploadTest, TheAccountsReportNamesTheUserSignedInWhenItIsSent) {
    // Who is signed in changes after the observer is made: the report asks at the crash.
    struct Row {
        const char* name;
        bool hasSource;
        std::wstring user;
        std::string sent;
    };
    const Row rows[] = {
        {"no source", false, L"", ""}, {"nobody signed in", true, L"", ""}, {"signed in", true, L"u42", "u42"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->ClearRequests();
        std::wstring user = L"before";
        // An empty values source still gives a non-empty machine id in the form.
        auto upload = std::make_unique<CBLLDumpCatchUpload>(CBLLDumpCatchUpload::ValuesSource{},
                                                            [](const std::wstring&, const std::wstring&) {});
        if (row.hasSource)
            CBLLDumpCatchUpload::SetUserIdSource([&user] { return user; });
        user = row.user;
        upload->OnException(nullptr, "d");
        // The source is static, so it is cleared here before the captured local goes out of scope.
        CBLLDumpCatchUpload::SetUserIdSource({});
        const std::vector<std::string> bodies = m_log->Bodies();
        ASSERT_EQ(bodies.size(), 1u);
        const Fields fields = CCrashLogStandIn::Fields(bodies[0]);
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[2], std::make_pair(std::string("uid"), row.sent));
        EXPECT_FALSE(fields[1].second.empty());  // the machine id
    }
}

// Code, flags and parameter count are printed as 8 hex digits each and the address as 16
// zero-padded uppercase digits, so 0x1234abcd becomes 0x000000001234ABCD. Every line ends with
// three newlines.
TEST(DumpCatchUploadText, TheRecordsLineKeepsEveryDigitOfTheAddress) {
    struct Row {
        uint32_t code;
        uint32_t flags;
        uintptr_t address;
        uint32_t parameters;
        const char* line;
    };
    const Row rows[] = {
        {6, 0xFFFFFFFA, 0, 0,
         "ExceptionCode:0x00000006,ExceptionFlags:0xfffffffa,SysName:OS,ExceptionAddress:0x0000000000000000,"
         "NumberParameters:0x00000000\n\n\n"},
        {11, 2, 0xFFFFFFFFFFFFFFFF, 15,
         "ExceptionCode:0x0000000b,ExceptionFlags:0x00000002,SysName:OS,ExceptionAddress:0xFFFFFFFFFFFFFFFF,"
         "NumberParameters:0x0000000f\n\n\n"},
        {0xC0000005, 0, 0x1234abcd, 0,
         "ExceptionCode:0xc0000005,ExceptionFlags:0x00000000,SysName:OS,ExceptionAddress:0x000000001234ABCD,"
         "NumberParameters:0x00000000\n\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        DUMP_EXCEPTION_RECORD record;
        record.ExceptionCode = row.code;
        record.ExceptionFlags = row.flags;
        record.ExceptionAddress = reinterpret_cast<void*>(row.address);
        record.NumberParameters = row.parameters;
        EXPECT_EQ(CBLLDumpCatchUpload::FormatExceptionText(record, "OS"), row.line);
    }
}

// The alarm is the total bound rounded up to whole seconds plus 2: 1000 gives 3, 1001 gives 4, 1
// gives 3. A zero or negative bound acts as 30000 ms, giving 32.
TEST(DumpCatchUploadText, TheAlarmOutlastsThePostsBound) {
    struct Row {
        int totalMs;
        unsigned seconds;
    };
    const Row rows[] = {{1000, 3}, {1001, 4}, {1, 3}, {30000, 32}, {0, 32}, {-5, 32}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.totalMs);
        EXPECT_EQ(CBLLDumpCatchUpload::AlarmSeconds(row.totalMs), row.seconds);
    }
}

}  // namespace
