/*
 * Tests CAccountReporter, which queues reports and posts them as forms through an
 * IAccountTransport. They are sent only between Start and Stop, and only when both a report key
 * and a log server URL are set. CHeldTransport records every form it is asked to post. When held,
 * it keeps each request waiting until it is released, its stop flag is set, or a deadline passes.
 * With this, the tests can fill the reporter's bounded queue behind a stalled request and check
 * that Stop ends that request.
 */
#include "platform/account/CAccountReporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/account/CAccountService.h"
#include "platform/account/IAccountTransport.h"
#include "tests/support/CTempFolder.h"

namespace {

// A transport that records the forms it is asked to post and, while held, keeps every request
// waiting until it is released or the request's stop flag is set.
class CHeldTransport final : public IAccountTransport {
public:
    bool Get(const std::string&, std::string*) override { return false; }
    bool PostForm(const std::string& url, const std::string& form, std::string* body,
                  const std::atomic<bool>* stop) override {
        // The form is recorded and waiters are notified before any waiting, so WaitForForms sees a
        // request as soon as it begins, even while it is held.
        std::unique_lock lock(m_mutex);
        m_forms.push_back(url + " " + form);
        m_changed.notify_all();
        // Like libcurl's progress callback, the request looks at its stop flag every few
        // milliseconds; bounded: a request neither released nor stopped gives up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_held && !(stop && stop->load()) && std::chrono::steady_clock::now() < deadline)
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
        // A request that ended by its stop flag or by the 20 s deadline while still held answers
        // failure.
        return !m_held;
    }
    void Hold(bool held) {
        {
            // The flag is set under the lock but notified after it is released. Every held
            // PostForm then wakes and checks m_held again.
            std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_changed.notify_all();
    }
    bool WaitForForms(size_t count) {
        std::unique_lock lock(m_mutex);
        // Answers false if fewer than count forms have arrived within 20 s.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_forms.size() >= count; });
    }
    std::vector<std::string> Forms() {
        std::lock_guard lock(m_mutex);
        return m_forms;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    std::vector<std::string> m_forms;
};

// Only dataFolder is pointed into the temp folder; every other option keeps its default.
CAccountService::Options OptionsIn(const CTempFolder& temp) {
    CAccountService::Options options;
    options.dataFolder = temp.Path();
    return options;
}

}  // namespace

TEST(CAccountReporterTest, ReportsGoOutInOrderOnlyWhileStartedWithAKey) {
    CTempFolder temp;
    CAccountService service(OptionsIn(temp));
    CHeldTransport transport;
    CAccountReporter reporter(&transport, &service, "http://log.test/");
    reporter.SetReportKey(L"KEY");
    reporter.SetReportName(L"tarvo_words");
    // This report comes before Start, so it must never be posted, and there is no session id yet.
    reporter.Report(L"1", L"{\"before\":\"start\"}");
    EXPECT_TRUE(reporter.GetSessionId().empty());
    reporter.Start();
    // Start makes a fresh 32-character session id.
    EXPECT_EQ(reporter.GetSessionId().size(), 32u);
    for (int i = 0; i < 3; ++i)
        reporter.Report(L"1", L"{\"n\":" + std::to_wstring(i) + L"}");
    ASSERT_TRUE(transport.WaitForForms(3));
    reporter.Stop();
    const auto forms = transport.Forms();
    ASSERT_EQ(forms.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // rfind with position 0 is a prefix test. The JSON {"n":i} travels percent-encoded in the
        // data field: '{' as %7B, '"' as %22, ':' as %3A.
        EXPECT_EQ(forms[i].rfind("http://log.test/Index/Log/SaveEvent data=%7B%22n%22%3A" + std::to_string(i), 0), 0u)
            << forms[i];
        EXPECT_EQ(forms[i].find("KEY"), std::string::npos) << "the key signs, it never travels";
    }
    // Stop clears the session id, and a report made after it is not posted.
    EXPECT_TRUE(reporter.GetSessionId().empty());
    reporter.Report(L"1", L"{}");
    EXPECT_EQ(transport.Forms().size(), 3u);
}

TEST(CAccountReporterTest, ASilentServerFillsTheBoundedQueueAndStopEndsTheRequest) {
    CTempFolder temp;
    CAccountService service(OptionsIn(temp));
    CHeldTransport transport;
    // Holding before Start makes the first request hang, so every later report has to wait in the
    // queue.
    transport.Hold(true);
    CAccountReporter reporter(&transport, &service, "http://log.test/");
    reporter.SetReportKey(L"KEY");
    reporter.Start();
    reporter.Report(L"1", L"{}");
    ASSERT_TRUE(transport.WaitForForms(1));
    // One report is in flight and its form is already recorded. Of these kMaxPending + 5 reports,
    // kMaxPending fit the queue and 5 are dropped.
    for (size_t i = 0; i < CAccountReporter::kMaxPending + 5; ++i)
        reporter.Report(L"1", L"{}");
    EXPECT_EQ(reporter.DroppedCount(), 5u);
    reporter.Stop();  // sets the request's stop flag, then joins
    EXPECT_EQ(transport.Forms().size(), 1u) << "what waited was dropped";
}

TEST(CAccountReporterTest, NothingIsSentWithoutAKeyOrALogServer) {
    CTempFolder temp;
    CAccountService service(OptionsIn(temp));
    CHeldTransport transport;
    // An empty log server URL.
    CAccountReporter noServer(&transport, &service, "");
    noServer.SetReportKey(L"KEY");
    noServer.Start();
    noServer.Report(L"1", L"{}");
    // No SetReportKey call here, so this reporter has no key.
    CAccountReporter noKey(&transport, &service, "http://log.test/");
    noKey.Start();
    noKey.Report(L"1", L"{}");
    noServer.Stop();
    noKey.Stop();
    EXPECT_TRUE(transport.Forms().empty());
}
