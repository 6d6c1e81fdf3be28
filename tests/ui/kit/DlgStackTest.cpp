/*
 * Exercises the dialog stack singleton. Popping an entry closes every entry above it, top first.
 * An entry whose window has been destroyed is dropped without a Close, and mode 1 pops one entry
 * alone. Registered windows are disabled while any dialog is open, and the best owner is chosen
 * from shown dialogs and windows. CRecordingDialog writes its name to the fixture's m_closed and
 * pops itself from Close, as a dialog does, so each test reads the closing order from that list.
 */
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/IDlgRecall.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

// A stack entry that records its Close calls and pops itself as a dialog does.
class CRecordingDialog : public IDlgRecall {
public:
    CRecordingDialog(std::wstring name, HWND hwnd, std::vector<std::wstring>* closed)
        : m_name(std::move(name)),
          m_hwnd(hwnd),
          m_closed(closed) {}
    // Logs before popping, so m_closed shows the order in which the stack called Close.
    int Close() override {
        m_closed->push_back(m_name);
        CDlgStackMgr::Instance()->PopDialog(this);
        return 100;
    }
    HWND GetHwnd() const override { return m_hwnd; }
    void SetHwnd(HWND hwnd) { m_hwnd = hwnd; }

private:
    std::wstring m_name;
    HWND m_hwnd;
    // Not owned: it points at the fixture's list, which outlives every entry made in a test.
    std::vector<std::wstring>* m_closed;
};

class DlgStackTest : public UiKitTest {
protected:
    // A shown window of the kit.
    std::unique_ptr<SDlgBaseWnd> MakeShownWindow() {
        auto wnd = std::make_unique<SDlgBaseWnd>(L"LAYOUT:wnd_owner");
        EXPECT_NE(wnd->Create(), nullptr);
        wnd->ShowWindow(SW_SHOW);
        return wnd;
    }
    CDlgStackMgr* Stack() { return CDlgStackMgr::Instance(); }
    std::vector<std::wstring> m_closed;
};

// Each push returns 101. Popping the bottom entry closes c, then b, gives a no Close and empties
// the stack. Popping an entry that is gone, or null, returns 100.
TEST_F(DlgStackTest, PoppingADialogClosesEveryDialogAboveItTopFirst) {
    auto a = MakeShownWindow(), b = MakeShownWindow(), c = MakeShownWindow();
    CRecordingDialog da(L"a", a->GetHwnd(), &m_closed), db(L"b", b->GetHwnd(), &m_closed),
        dc(L"c", c->GetHwnd(), &m_closed);
    EXPECT_EQ(Stack()->PushDialog(&da), 101);
    EXPECT_EQ(Stack()->PushDialog(&db), 101);
    EXPECT_EQ(Stack()->PushDialog(&dc), 101);
    EXPECT_EQ(Stack()->PopDialog(&da), 100);
    EXPECT_EQ(m_closed, (std::vector<std::wstring>{L"c", L"b"}));
    EXPECT_TRUE(Stack()->IsEmpty());
    EXPECT_EQ(Stack()->PopDialog(&db), 100);  // no longer there
    EXPECT_EQ(Stack()->PopDialog(nullptr), 100);
}

TEST_F(DlgStackTest, AnEntryWithoutAWindowIsClosedButADestroyedOneIsOnlyDropped) {
    auto a = MakeShownWindow(), gone = MakeShownWindow();
    CRecordingDialog da(L"a", a->GetHwnd(), &m_closed);
    CRecordingDialog chooser(L"file chooser", nullptr, &m_closed);  // no window of its own
    CRecordingDialog destroyed(L"destroyed", gone->GetHwnd(), &m_closed);
    // Destroyed before it is pushed, so its entry holds a handle that no longer names a window.
    gone->DestroyWindow();
    Stack()->PushDialog(&da);
    Stack()->PushDialog(&destroyed);
    Stack()->PushDialog(&chooser);
    // Of the two entries above a, only the windowless one gets a Close; the destroyed one is
    // removed silently.
    Stack()->PopDialog(&da);
    EXPECT_EQ(m_closed, (std::vector<std::wstring>{L"file chooser"}));
    EXPECT_TRUE(Stack()->IsEmpty());
}

TEST_F(DlgStackTest, ModeOneRemovesOnlyThePoppedDialog) {
    CRecordingDialog da(L"a", nullptr, &m_closed), db(L"b", nullptr, &m_closed);
    Stack()->PushDialog(&da);
    Stack()->PushDialog(&db);
    // Mode 1 removes da alone: b stays on the stack without a Close, and the stack's mode returns
    // to 0 afterwards.
    Stack()->PopDialogWithMode(&da, 1);
    EXPECT_TRUE(m_closed.empty());
    EXPECT_EQ(Stack()->GetDialogCount(), 1);
    EXPECT_EQ(Stack()->GetMode(), 0);  // restored
    // CloseAll gives 101 while there is something to close and 100 once the stack is empty.
    EXPECT_EQ(Stack()->CloseAll(), 101);
    EXPECT_EQ(m_closed, (std::vector<std::wstring>{L"b"}));
    EXPECT_EQ(Stack()->CloseAll(), 100);
}

// Pushing a dialog disables every registered window, and popping the last dialog enables them
// again; registration ignores a window added twice.
TEST_F(DlgStackTest, RegisteredWindowsAreDisabledWhileADialogIsOpen) {
    auto main = MakeShownWindow(), tray = MakeShownWindow(), late = MakeShownWindow();
    Stack()->AddWindow(main->GetHwnd());
    Stack()->AddWindow(main->GetHwnd());  // once only
    Stack()->AddWindow(tray->GetHwnd());
    EXPECT_EQ(Stack()->GetWindows().size(), 2u);
    CRecordingDialog da(L"a", nullptr, &m_closed);
    Stack()->PushDialog(&da);
    EXPECT_FALSE(m_backend.IsEnabled(main->GetHwnd()));
    EXPECT_FALSE(m_backend.IsEnabled(tray->GetHwnd()));
    Stack()->AddWindow(late->GetHwnd(), false);  // disabled at once, in front
    EXPECT_FALSE(m_backend.IsEnabled(late->GetHwnd()));
    EXPECT_EQ(Stack()->GetWindows().front(), late->GetHwnd());
    Stack()->RemoveWindow(tray->GetHwnd());  // enabled again and forgotten
    EXPECT_TRUE(m_backend.IsEnabled(tray->GetHwnd()));
    Stack()->RemoveWindow(tray->GetHwnd());  // never mind
    EXPECT_EQ(Stack()->GetWindows().size(), 2u);
    Stack()->PopDialog(&da);
    EXPECT_TRUE(m_backend.IsEnabled(main->GetHwnd()));
    EXPECT_TRUE(m_backend.IsEnabled(late->GetHwnd()));
    // EnableAll returns how many registered windows it set: two, main and late, once tray has been
    // removed.
    EXPECT_EQ(Stack()->EnableAll(false), 2);
    EXPECT_FALSE(m_backend.IsEnabled(main->GetHwnd()));
}

// Rows run in order on the same windows, so each setup builds on the state the earlier rows left.
// Hidden and minimised windows are passed over. A set main window beats the other registered ones,
// and a shown dialog beats any window.
TEST_F(DlgStackTest, TheBestOwnerIsTheTopShownDialogThenTheMainWindowThenARegisteredWindow) {
    auto main = MakeShownWindow(), other = MakeShownWindow(), lower = MakeShownWindow(), upper = MakeShownWindow();
    CRecordingDialog dLower(L"lower", lower->GetHwnd(), &m_closed), dUpper(L"upper", upper->GetHwnd(), &m_closed);
    Stack()->AddWindow(main->GetHwnd());
    Stack()->AddWindow(other->GetHwnd());
    struct Row {
        const char* name;
        std::function<void()> setup;
        HWND expected;
    } rows[] = {
        {"the last shown registered window", [] {}, other->GetHwnd()},
        {"it hidden: the one before", [&] { other->ShowWindow(SW_HIDE); }, main->GetHwnd()},
        {"the main window member", [&] { other->ShowWindow(SW_SHOW), Stack()->SetMainWnd(main->GetHwnd()); },
         main->GetHwnd()},
        {"a dialog", [&] { Stack()->PushDialog(&dLower); }, lower->GetHwnd()},
        {"the top dialog", [&] { Stack()->PushDialog(&dUpper); }, upper->GetHwnd()},
        {"the top dialog minimised", [&] { m_backend.MinimizeNative(upper->GetHwnd()); }, lower->GetHwnd()},
        {"everything hidden: the desktop",
         [&] { lower->ShowWindow(SW_HIDE), main->ShowWindow(SW_HIDE), other->ShowWindow(SW_HIDE); },
         GetDesktopWindow()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.setup();
        EXPECT_EQ(Stack()->BestOwner(), r.expected);
    }
    // The desktop handle is not null, yet on this back end IsWindow does not accept it.
    EXPECT_NE(GetDesktopWindow(), nullptr);
    EXPECT_FALSE(::IsWindow(GetDesktopWindow()));
}

}  // namespace
}  // namespace SOUI
