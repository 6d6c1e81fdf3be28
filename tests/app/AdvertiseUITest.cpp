/*
 * Tests CBLLAdvertiseUI, which sits between the ad library's manager and a page in a web view. It
 * registers itself on the manager, binds adClick, passes clicks and the user id along, and turns
 * status reports into adStatus scripts. Those scripts are handed to a host window as WM_COPYDATA.
 * RecordingScripts, RecordingOwner and ScriptHost record what reaches the view, the owner and the
 * host window. The fixture reads the library's call log and makes the library report a status, so
 * thread hand-off and quoting can both be checked.
 */
#include "app/CBLLAdvertiseUI.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CCopyDataRecord.h"
#include "platform/win/WinMessages.h"
#include "tests/app/JsLiteralReader.h"
#include "tests/app/SideLibraryTestSupport.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CTempFolder.h"

namespace {

const std::string kFullStandIn = TestProgramFolder("adv_standin/full");

// The web views' side: the bound functions, kept so the test can call them as a page would.
class RecordingScripts : public IWebViewScripts {
public:
    // Scripts run straight on a view are refused and not recorded; these tests see scripts only
    // through ScriptHost.
    bool RunScript(SOUI::SWindow*, const std::wstring&) override { return false; }
    bool BindFunction(SOUI::SWindow* view, const std::wstring& name, int argCount, ScriptFunction handler) override {
        bound.push_back({view, name, argCount, std::move(handler)});
        return true;
    }
    struct Binding {
        SOUI::SWindow* view;
        std::wstring name;
        int argCount;
        ScriptFunction handler;
    };
    std::vector<Binding> bound;
};

class RecordingOwner : public IBLLAdvertiseUI {
public:
    void OnAdClick() override { ++clicks; }
    int clicks = 0;
};

// The host window's side: scripts handed over by WM_COPYDATA, and the thread that got them.
class ScriptHost {
public:
    ScriptHost() {
        // Only a WM_COPYDATA with a record of exactly sizeof(CCopyDataRecord), code
        // kCopyDataRunScript and a non-null pointer counts; anything else returns 0 and records
        // nothing.
        m_hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message != WM_COPYDATA)
                return 0;
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!data || data->cbData != sizeof(CCopyDataRecord))
                return 0;
            const auto* record = static_cast<const CCopyDataRecord*>(data->lpData);
            if (record->code != CBLLAdvertiseUI::kCopyDataRunScript || !record->pointer)
                return 0;
            // The text is copied into the vector here because the record stays the sender's.
            scripts.push_back(record->pointer);
            // Kept so a test can prove the handler ran on the window's thread and not on the
            // reporting one.
            threads.push_back(std::this_thread::get_id());
            return 1;
        });
    }
    // DestroyWindow works only on the owner thread, so each host is made and destroyed on the
    // test's thread.
    ~ScriptHost() { DestroyWindow(m_hwnd); }
    HWND Hwnd() const { return m_hwnd; }

    std::vector<std::wstring> scripts;
    std::vector<std::thread::id> threads;

private:
    HWND m_hwnd;
};

class AdvertiseUITest : public testing::Test {
protected:
    AdvertiseUITest() : m_library(kFullStandIn + "/adv.so") {}

    std::string TakeLog() {
        std::string log = m_library.Get<const char* (*)()>("AdvStandInLog")();
        m_library.Get<void (*)()>("AdvStandInClearLog")();
        return log;
    }
    // The library reports a status from the calling thread, as its own threads do.
    bool ReportStatus(const std::wstring& text) {
        return m_library.Get<bool (*)(const wchar_t*)>("AdvStandInReportStatus")(text.c_str());
    }

    // Opened before any bridge in a test body and still open after it, so TakeLog can read the
    // calls logged while a bridge is torn down.
    StandInLibrary m_library;
    RecordingSideLibraryHooks m_hooks;
    RecordingScripts m_scripts;
    RecordingOwner m_owner;
};

TEST_F(AdvertiseUITest, RegistersWithTheManagerAndBindsAdClickWithOneArgument) {
    TakeLog();
    {
        CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), kFullStandIn);
        // Construction alone fetches the manager and registers the bridge on it.
        EXPECT_EQ(TakeLog(), "get;SetAdvertiseUI;");
        ASSERT_NE(bridge.GetManager(), nullptr);
        // RecordingScripts only stores and compares this pointer; nothing dereferences it.
        auto* view = reinterpret_cast<SOUI::SWindow*>(0x10);
        bridge.SetWebView(view);
        bridge.BindScript();
        ASSERT_EQ(m_scripts.bound.size(), 1u);
        EXPECT_EQ(m_scripts.bound[0].view, view);
        EXPECT_EQ(m_scripts.bound[0].name, L"adClick");
        EXPECT_EQ(m_scripts.bound[0].argCount, 1);
        EXPECT_TRUE(bridge.BindJsFunctions());
    }
    // Gone: unregistered, the manager released, the library closed.
    EXPECT_EQ(TakeLog(), "SetAdvertiseUI(null);release;");
    EXPECT_TRUE(m_hooks.boxes.empty());
}

TEST_F(AdvertiseUITest, StatusFromAWorkerRunsOnTheWindowsThreadAndReturnsAfterIt) {
    ScriptHost host;
    CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), kFullStandIn);
    bridge.SetHostWindow(host.Hwnd());
    std::atomic<bool> done{false};
    bool reported = false;
    size_t scriptsWhenReturned = 0;
    // The worker's report must be sent, not posted, to the host window, so the worker blocks until
    // the handler has run on this thread; RunLoopUntil is what serves that send.
    std::thread worker([&] {
        reported = ReportStatus(L"loaded");
        scriptsWhenReturned = host.scripts.size();  // the send orders this after the handler
        done = true;
        // A message to the host window wakes the loop, so it tests done again after the worker set
        // it.
        PostMessageW(host.Hwnd(), WM_NULL, 0, 0);
    });
    const bool finished = RunLoopUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(reported);
    EXPECT_EQ(scriptsWhenReturned, 1u);
    EXPECT_EQ(host.scripts, std::vector<std::wstring>{L"adStatus('loaded')"});
    EXPECT_EQ(host.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AdvertiseUITest, TheStatusTextReachesThePageUnchangedWhateverItHolds) {
    ScriptHost host;
    CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), kFullStandIn);
    bridge.SetHostWindow(host.Hwnd());
    // The rows cover quotes, an attempt to close the call early, backslashes, line breaks, U+2028
    // and U+2029, control characters, non-ASCII text and a closing script tag.
    const std::wstring texts[] = {
        L"",
        L"plain",
        L"it's",
        L"');alert(1);('",
        L"back\\slash\\",
        L"line\nbreak\r\n",
        L"\"double\"",
        L"sep\u2028ara\u2029tor",
        L"ctl\x01\x1f\x7f\tend",
        L"中文状态",
        L"</script><script>",
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(testing::Message() << "row " << (&text - texts));
        host.scripts.clear();
        ASSERT_TRUE(ReportStatus(text));  // sent on the window's own thread: handled at once
        ASSERT_EQ(host.scripts.size(), 1u);
        const std::wstring& script = host.scripts[0];
        // The prefix adStatus(' is 10 characters and the suffix ') is 2, so even empty text gives
        // a 12-character script.
        ASSERT_EQ(script.rfind(L"adStatus('", 0), 0u);
        ASSERT_GE(script.size(), 12u);
        ASSERT_EQ(script.substr(script.size() - 2), L"')");
        // The slice starts at index 9, the opening quote, and is size-10 long, so it runs through
        // the closing quote; for empty text, adStatus('') gives ''.
        const std::wstring literal = script.substr(9, script.size() - 10);
        size_t end = 0;
        std::wstring read;
        ASSERT_TRUE(ReadJsStringLiteral(literal, &end, &read));
        // Parsing must stop exactly at the slice's end; the quote that closes the literal is the
        // last one, so the text never escaped it.
        EXPECT_EQ(end, literal.size());  // the literal ends exactly before ")"
        EXPECT_EQ(read, text);
        // None of these characters may appear raw anywhere in the script, so they must reach the
        // page escaped.
        EXPECT_EQ(script.find_first_of(L"\n\r\u2028\u2029"), std::wstring::npos);
    }
}

TEST_F(AdvertiseUITest, AStatusBeforeTheBottomBarIsWiredIsDropped) {
    CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), kFullStandIn);
    // With no host window set, the report returns true without any send, so there is nothing to
    // wait for.
    EXPECT_TRUE(ReportStatus(L"early"));  // no host window yet: nothing runs, nothing hangs
}

TEST_F(AdvertiseUITest, ClicksReachTheOwnerAndOnlyThoseWithAFirstArgumentReachTheManager) {
    struct Row {
        std::vector<std::wstring> args;
        std::string log;
    };
    // An empty or missing first argument keeps the click away from the manager. Arguments past the
    // third are dropped, and missing second or third ones are logged empty, as in a||.
    const Row rows[] = {
        {{}, ""},
        {{L""}, ""},
        {{L"", L"b", L"c"}, ""},
        {{L"a"}, "OnAdClick(a||);"},
        {{L"a", L"b"}, "OnAdClick(a|b|);"},
        {{L"a", L"b", L"c"}, "OnAdClick(a|b|c);"},
        {{L"a", L"b", L"c", L"d"}, "OnAdClick(a|b|c);"},
    };
    CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), kFullStandIn);
    bridge.SetOwner(&m_owner);
    bridge.BindScript();
    ASSERT_EQ(m_scripts.bound.size(), 1u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log);
        TakeLog();
        const int before = m_owner.clicks;
        m_scripts.bound[0].handler(row.args);
        // The owner is told of every click, whatever the arguments.
        EXPECT_EQ(m_owner.clicks, before + 1);
        EXPECT_EQ(TakeLog(), row.log);
    }
}

TEST_F(AdvertiseUITest, TheUserIdGoesToTheManager) {
    CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), kFullStandIn);
    TakeLog();
    bridge.SetUserId(L"u42");
    // The id is passed to the manager as given.
    EXPECT_EQ(TakeLog(), "SetUserId(u42);");
}

TEST_F(AdvertiseUITest, WithoutTheLibraryTheBridgeStaysQuiet) {
    CTempFolder empty;
    // The empty folder makes loading fail, and the hooks record exit code 0 instead of ending the
    // test. The bridge then lives on with no manager, and the calls below must not reach one.
    CBLLAdvertiseUI bridge(&m_scripts, m_hooks.Hooks(), empty.Path());
    EXPECT_EQ(m_hooks.exitCodes, std::vector<int>{0});
    EXPECT_EQ(bridge.GetManager(), nullptr);
    bridge.SetOwner(&m_owner);
    bridge.BindScript();
    ASSERT_EQ(m_scripts.bound.size(), 1u);
    m_scripts.bound[0].handler({L"a", L"b", L"c"});
    EXPECT_EQ(m_owner.clicks, 1);
    bridge.SetUserId(L"u");
}

TEST(AdvertiseUIOwnLibrary, OurManagerKeepsTheBridgeAndReportsNoStatus) {
    ScriptHost host;
    RecordingSideLibraryHooks hooks;
    RecordingScripts scripts;
    // With no folder given, the bridge uses the library in the program folder.
    CBLLAdvertiseUI bridge(&scripts, hooks.Hooks());
    ASSERT_NE(bridge.GetManager(), nullptr);
    bridge.SetHostWindow(host.Hwnd());
    bridge.BindScript();
    ASSERT_EQ(scripts.bound.size(), 1u);
    testing::internal::CaptureStderr();
    scripts.bound[0].handler({L"ad-7", L"open", L"x"});
    const std::string logged = testing::internal::GetCapturedStderr();
    // This manager writes the click's arguments to standard error, each quoted and separated by a
    // space.
    EXPECT_NE(logged.find("\"ad-7\" \"open\" \"x\""), std::string::npos) << logged;
    // Handles anything already queued for this thread without blocking, so a status that had been
    // sent or posted would have reached the host before the check below.
    DispatchPendingMessages();
    EXPECT_TRUE(host.scripts.empty());
    EXPECT_TRUE(hooks.boxes.empty());
}

}  // namespace
