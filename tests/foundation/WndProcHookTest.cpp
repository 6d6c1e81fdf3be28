/*
 * Tests two window subclassing helpers on a real message window of the test thread. CqHookWndProc
 * chains handlers that run, in hook-object address order, before the window's own procedure.
 * CWndProcHook adds post handlers that run after it. Each test sends the private kProbe message
 * and compares the answer with the order of entries in the window's log. The window is declared
 * before its hooks, so the hooks go first, and the recording handlers never outlive the window
 * they log into.
 */
#include "foundation/CWndProcHook.h"
#include "foundation/CqHookWndProc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A private message, so the logs record only what the test sent and none of the window's own
// traffic.
constexpr UINT kProbe = WM_USER + 7;
// Distinct from every handler result, so an answer of 42 shows that the window's own procedure
// decided.
constexpr LRESULT kOwnResult = 42;

// A window of the test thread whose own handler records what reached it.
class OwnWindow {
public:
    OwnWindow() {
        // Answers every message with kOwnResult and logs only kProbe.
        m_hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kProbe)
                log.push_back("own");
            return kOwnResult;
        });
    }
    ~OwnWindow() { DestroyWindow(m_hwnd); }
    HWND Get() const { return m_hwnd; }
    // SendMessageW runs the hooked chain synchronously on this thread and returns its answer.
    LRESULT Probe() { return SendMessageW(m_hwnd, kProbe, 0, 0); }

    std::vector<std::string> log;

private:
    HWND m_hwnd = nullptr;
};

// Hooks kept in one array, so their addresses (and handler order) are known.
struct Hooks {
    CqHookWndProc hook[2];
};

// The handler captures the window by reference, so it must not run after that window is gone; name
// and result are copied.
CqHookWndProc::Handler Recording(OwnWindow& window, std::string name, LRESULT result) {
    return [&window, name, result](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kProbe)
            window.log.push_back(name);
        return result;
    };
}

}  // namespace

TEST(CqHookWndProc, RefusesNonWindowsAndSecondHooks) {
    OwnWindow window;
    CqHookWndProc hook;
    // A null window is refused and leaves nothing attached.
    EXPECT_EQ(hook.Hook(nullptr, Recording(window, "h", 1)), -1);
    EXPECT_EQ(hook.GetHookedWindow(), nullptr);
    ASSERT_EQ(hook.Hook(window.Get(), Recording(window, "h", 1)), 0);
    // One hook object serves one window, so a second Hook call on it fails.
    EXPECT_EQ(hook.Hook(window.Get(), Recording(window, "again", 1)), -1);
    EXPECT_EQ(window.Probe(), kOwnResult);
    // The handler's result of 1 lets the message through to the window's own procedure.
    EXPECT_EQ(window.log, (std::vector<std::string>{"h", "own"}));
}

TEST(CqHookWndProc, HandlersRunInAddressOrderAndDecideWhoAnswers) {
    const struct {
        LRESULT first, second, expected;
        std::vector<std::string> log;
    } rows[] = {
        {1, 1, kOwnResult, {"first", "second", "own"}},
        {0, 1, 0, {"first"}},                            // the first claims it: nothing else runs
        {5, 1, kOwnResult, {"first", "second", "own"}},  // the last result decides
        {1, 9, 9, {"first", "second"}},
    };
    // By these rows, 0 from any handler answers at once and stops the chain. Other results let the
    // next handler run; after the last, 1 passes the message to the window and any other value is
    // the answer.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + "," + std::to_string(row.second));
        OwnWindow window;
        Hooks hooks;
        // Attached in reverse, still run by address.
        ASSERT_EQ(hooks.hook[1].Hook(window.Get(), Recording(window, "second", row.second)), 0);
        ASSERT_EQ(hooks.hook[0].Hook(window.Get(), Recording(window, "first", row.first)), 0);
        EXPECT_EQ(window.Probe(), row.expected);
        EXPECT_EQ(window.log, row.log);
    }
}

TEST(CqHookWndProc, LastUnhookRestoresTheWindowAndItCanBeHookedAgain) {
    OwnWindow window;
    Hooks hooks;
    ASSERT_EQ(hooks.hook[0].Hook(window.Get(), Recording(window, "a", 0)), 0);
    ASSERT_EQ(hooks.hook[1].Hook(window.Get(), Recording(window, "b", 0)), 0);
    EXPECT_EQ(hooks.hook[0].Unhook(), 0);
    // Unhooking one of two hooks keeps the window subclassed.
    EXPECT_EQ(window.Probe(), 0);  // still subclassed: b claims it
    EXPECT_EQ(hooks.hook[1].Unhook(), 0);
    // After the last Unhook, the window answers by itself again.
    EXPECT_EQ(window.Probe(), kOwnResult);
    EXPECT_EQ(window.log, (std::vector<std::string>{"b", "own"}));

    window.log.clear();
    // A hook object can be used again after Unhook.
    ASSERT_EQ(hooks.hook[0].Hook(window.Get(), Recording(window, "a", 0)), 0);
    EXPECT_EQ(window.Probe(), 0);
    EXPECT_EQ(window.log, (std::vector<std::string>{"a"}));
}

TEST(CqHookWndProc, DerivedClassReceivesMessagesAndMayUnhookWhileRunning) {
    struct SelfRemoving : CqHookWndProc {
        explicit SelfRemoving(HWND hwnd) : CqHookWndProc(hwnd) {}
        LRESULT OnWndProc(HWND, UINT message, WPARAM, LPARAM) override {
            if (message != kProbe)
                return 1;
            ++seen;
            Unhook();  // drops the window's hook tables while they are in use
            return 1;
        }
        int seen = 0;
    };
    OwnWindow window;
    auto hook = std::make_unique<SelfRemoving>(window.Get());
    EXPECT_EQ(hook->GetHookedWindow(), window.Get());
    // OnWndProc returns 1 on the first probe, so the window still answers; by the second probe the
    // hook is gone.
    EXPECT_EQ(window.Probe(), kOwnResult);
    EXPECT_EQ(window.Probe(), kOwnResult);
    EXPECT_EQ(hook->seen, 1);
    EXPECT_EQ(window.log, (std::vector<std::string>{"own", "own"}));
}

TEST(CWndProcHook, PostHandlersRunWhateverThePreHandlersAnswered) {
    const struct {
        LRESULT pre;
        LRESULT expected;
        std::vector<std::string> log;
    } rows[] = {
        {1, kOwnResult, {"pre", "own", "post"}},
        {0, 0, {"pre", "post"}},
        {3, 3, {"pre", "post"}},
    };
    // A pre result of 1 lets the window's procedure run and its answer stand. Any other value
    // becomes the answer and skips that procedure. The post handler runs in every case.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pre);
        OwnWindow window;
        CWndProcHook hook;
        ASSERT_EQ(hook.Attach(window.Get(), Recording(window, "pre", row.pre), Recording(window, "post", 0)), 0);
        // A second Attach on the same object is refused, even with null handlers.
        EXPECT_EQ(hook.Attach(window.Get(), nullptr, nullptr), -1);
        EXPECT_EQ(window.Probe(), row.expected);
        EXPECT_EQ(window.log, row.log);
    }
}

TEST(CWndProcHook, DetachRestoresTheWindowWhenTheLastHookGoes) {
    OwnWindow window;
    CWndProcHook hooks[2];
    // A value that is not a window handle is refused.
    EXPECT_EQ(hooks[0].Attach(reinterpret_cast<HWND>(12345), nullptr, nullptr), -1);
    ASSERT_EQ(hooks[0].Attach(window.Get(), Recording(window, "pre0", 1), Recording(window, "post0", 0)), 0);
    ASSERT_EQ(hooks[1].Attach(window.Get(), Recording(window, "pre1", 0), Recording(window, "post1", 1)), 0);
    // pre0 passes with 1 and pre1 answers 0, skipping the window's procedure. post0 then returns
    // 0, and post1 does not appear in the log.
    EXPECT_EQ(window.Probe(), 0);
    EXPECT_EQ(window.log, (std::vector<std::string>{"pre0", "pre1", "post0"}));

    window.log.clear();
    EXPECT_EQ(hooks[0].Detach(), 0);
    EXPECT_EQ(hooks[0].GetAttachedWindow(), nullptr);
    EXPECT_EQ(window.Probe(), 0);
    // With hooks[0] detached, pre1 and post1 run alone.
    EXPECT_EQ(window.log, (std::vector<std::string>{"pre1", "post1"}));

    window.log.clear();
    EXPECT_EQ(hooks[1].Detach(), 0);
    // Detaching the last hook gives the window back its own procedure.
    EXPECT_EQ(window.Probe(), kOwnResult);
    EXPECT_EQ(window.log, (std::vector<std::string>{"own"}));
}
