/*
 * Tests the GTK backend on a real X display. It covers the URI-list parser, start-up settings, a
 * pixel comparison with the headless backend, and XTEST input turned into window messages. It also
 * covers sends served inside nested modal loops and an open file chooser, file drops, clipboard
 * exchange with a second display connection, input-method commits, scale changes and pointer
 * capture. Most tests create a host from the "w" layout, show it with ShowAndWait, inject input
 * and wait with PumpUntil for the recorded message, whose order in SRecordingHost::got several
 * checks depend on.
 */
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtk/gtk.h>

#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SImeComposition.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/gtk/SGtkUriList.h"
#include "platform/kit/render/CKitBitmap.h"
#include "tests/platform/kit/SScriptedDialog.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

const char* const kLayout = R"(<SOUI size="240,120" title="gtk kit test"><root colorBkgnd="#FFFFFF">
    <gtktestbutton name="btn_a" pos="10,10,110,40" colorBkgnd="#3366CC"/>
    <gtktestbutton name="btn_b" pos="120,10,230,40" colorBkgnd="#CC3333"/>
    <window name="txt" pos="10,50,230,110" text="中文测试 gtk" font="face:微软雅黑,size:20" colorText="#000000"/>
  </root></SOUI>)";

class SGtkBackendTest : public GtkKitTest {
protected:
    // The base SetUp can stop on a failed assertion, for example when there is no display; the
    // layout is added only when it succeeded.
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"w", kLayout);
    }
    static void FakeKey(unsigned long keysym, bool down) { XTestInput::Key(keysym, down); }
    static void FakeButton(unsigned button, bool down) { XTestInput::Button(button, down); }
    static void FakeMove(int x, int y) { XTestInput::MovePointer(x, y); }
};

// Only file URIs with an empty or localhost host become paths, and only when they decode to UTF-8
// without a null or an escaped slash. Any other line is dropped while the rest of the list still
// counts.
TEST(SGtkUriListTest, OnlyLocalFilesAreTakenAndTheRestSkipped) {
    struct Row {
        const char* list;
        std::vector<std::wstring> paths;
    } rows[] = {
        {"file:///tmp/a.txt\r\nfile:///home/u/%E4%B8%AD.mp3\r\n", {L"/tmp/a.txt", L"/home/u/中.mp3"}},
        {"# comment\nfile://localhost/srv/x.wav\n", {L"/srv/x.wav"}},
        {"file:///a%20b.txt", {L"/a b.txt"}},
        {"", {}},
        {"http://example.com/a.txt\r\n", {}},
        {"file:///tmp/a.txt\r\nhttps://example.com/b.txt\r\nfile:///tmp/c.txt\r\n", {L"/tmp/a.txt", L"/tmp/c.txt"}},
        {"file:///tmp/%FF%FE.txt\r\nfile:///tmp/ok.txt\r\n", {L"/tmp/ok.txt"}},  // not UTF-8: skipped, not altered
        {"file:///tmp/%00x.txt\n", {}},
        {"file:///tmp/%2Fx.txt\n", {}},  // an escaped separator would change the path's folders
        {"file://otherhost/tmp/a.txt\n", {}},
        {"/tmp/plain-path.txt\n", {}},
        {"file:relative.txt\n", {}},
        {"smb://server/share/f.txt\n", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(LocalPathsFromUriList(row.list), row.paths);
    }
}

TEST_F(SGtkBackendTest, StartUpKeepsNumbersInTheCLocaleAndGlOff) {
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    ASSERT_NE(std::getenv("GDK_GL"), nullptr);
    EXPECT_STREQ(std::getenv("GDK_GL"), "disable");
    EXPECT_EQ(GetThreadBackend(), m_backend.get());
    EXPECT_EQ(NormalizeScale(m_backend->GetScale(nullptr)), 100);
}

TEST_F(SGtkBackendTest, WindowOnScreenMatchesTheHeadlessRendering) {
    // The same layout on the headless back end first.
    BitmapPtr expected;
    {
        // A headless rendering of the same layout is the reference. The thread backend is switched
        // back afterwards so that the host below is built on GTK.
        SHeadlessBackend headless;
        SetThreadBackend(&headless);
        SHostWnd host(L"LAYOUT:w");
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOW);
        expected = headless.Capture(host.GetHwnd());
        host.DestroyWindow();
        SetThreadBackend(m_backend.get());
    }
    ASSERT_TRUE(expected);

    SHostWnd host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 40, 30), nullptr);
    ASSERT_TRUE(ShowAndWait(host));
    EXPECT_TRUE(m_backend->IsNativeVisible(host.GetHwnd()));
    const CRect rect = host.GetNativeRect();
    // Created at (40, 30) with the layout's 240 x 120 size, so the native rect ends at (280, 150).
    ASSERT_EQ(rect, CRect(40, 30, 280, 150));
    // The pixels are read from the root window, that is, as they appear on the screen.
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.left, rect.top, rect.Width(), rect.Height());
    ASSERT_NE(shot, nullptr);
    CTempFolder temp;
    // When TVC_GTK_SHOT_DIR is set, the screenshot is kept there; otherwise it goes into a
    // temporary folder.
    std::string shotDir = std::getenv("TVC_GTK_SHOT_DIR") ? std::getenv("TVC_GTK_SHOT_DIR") : temp.Path();
    EXPECT_TRUE(gdk_pixbuf_save(shot, (shotDir + "/gtk-window.png").c_str(), "png", nullptr, nullptr));

    ASSERT_EQ(gdk_pixbuf_get_width(shot), expected->GetWidth());
    ASSERT_EQ(gdk_pixbuf_get_height(shot), expected->GetHeight());
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    int mismatches = 0, inked = 0;
    for (int y = 0; y < expected->GetHeight(); ++y)
        for (int x = 0; x < expected->GetWidth(); ++x) {
            // Pixbuf rows can be padded and may hold 3 or 4 channels, so the offset uses the
            // rowstride and the channel count.
            const guchar* p = pixels + y * stride + x * channels;
            // The expected pixel keeps red, green and blue in bits 16..23, 8..15 and 0..7, and
            // they are compared with the pixbuf's first three channels in that order.
            const uint32_t want = expected->GetPixel(x, y);
            const int dr = std::abs(p[0] - static_cast<int>((want >> 16) & 0xFF));
            const int dg = std::abs(p[1] - static_cast<int>((want >> 8) & 0xFF));
            const int db = std::abs(p[2] - static_cast<int>(want & 0xFF));
            // A difference of up to 1 per channel is tolerated.
            if (std::max({dr, dg, db}) > 1)
                ++mismatches;
            // Below y 50 lies only the text window, away from the buttons at y 10..40, so a dark
            // red channel there comes from the black text on white.
            if (y >= 50 && p[0] < 128)
                ++inked;  // the Chinese text's ink
        }
    g_object_unref(shot);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(inked, 50);
    host.DestroyWindow();
    // Destroying the only host leaves the backend with no window.
    EXPECT_FALSE(m_backend->HasWindow(nullptr));
}

TEST_F(SGtkBackendTest, SyntheticInputArrivesAsTheKitsMessages) {
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 100, 100), nullptr);
    int clicks = 0;
    host.AddEventHandler(EVT_CMD, L"btn_a", [&](EventArgs*) {
        ++clicks;
        return true;
    });
    ASSERT_TRUE(ShowAndWait(host));

    // The host is at (100, 100), so screen (150, 125) is client (50, 25), inside btn_a's 10..110
    // by 10..40.
    FakeMove(100 + 50, 100 + 25);
    ASSERT_TRUE(PumpUntil([&] { return host.Find(WM_MOUSEMOVE) != nullptr; }));
    const auto* move = host.Find(WM_MOUSEMOVE);
    EXPECT_EQ(PointParamX(move->lParam), 50);
    EXPECT_EQ(PointParamY(move->lParam), 25);

    FakeButton(1, true);
    FakeButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));

    // A second click at once is a double click.
    FakeButton(1, true);
    FakeButton(1, false);
    EXPECT_TRUE(PumpUntil([&] { return host.Find(WM_LBUTTONDBLCLK) != nullptr; }));

    struct Wheel {
        const char* what;
        unsigned button;
        bool shift;
        int delta;
        bool shiftFlag;
    } wheels[] = {{"up", 4, false, 120, false},
                  {"down", 5, false, -120, false},
                  {"shift+down", 5, true, -120, true},
                  {"left", 6, false, 120, true}};
    // Buttons 4 and 5 are vertical wheels. Button 6 is reported as a wheel of +120 carrying
    // MK_SHIFT, as is shift held with button 5.
    for (const Wheel& w : wheels) {
        SCOPED_TRACE(w.what);
        // Only messages after from are searched, so an earlier wheel cannot satisfy the wait.
        const size_t from = host.got.size();
        if (w.shift)
            FakeKey(GDK_KEY_Shift_L, true);
        FakeButton(w.button, true);
        FakeButton(w.button, false);
        if (w.shift)
            FakeKey(GDK_KEY_Shift_L, false);
        ASSERT_TRUE(PumpUntil([&] { return host.Find(WM_MOUSEWHEEL, from) != nullptr; }));
        const auto* m = host.Find(WM_MOUSEWHEEL, from);
        // The delta is the signed high word of wParam.
        EXPECT_EQ(static_cast<int16_t>((m->wParam >> 16) & 0xFFFF), w.delta);
        EXPECT_EQ((m->wParam & MK_SHIFT) != 0, w.shiftFlag);
    }

    // Keys: the key code, then the character the input method commits.
    const size_t keysFrom = host.got.size();
    FakeKey(GDK_KEY_a, true);
    FakeKey(GDK_KEY_a, false);
    FakeKey(GDK_KEY_Return, true);
    FakeKey(GDK_KEY_Return, false);
    // The wait ends at the second key-up, the last message of the two key presses.
    ASSERT_TRUE(PumpUntil([&] {
        int ups = 0;
        for (size_t i = keysFrom; i < host.got.size(); ++i)
            ups += host.got[i].msg == WM_KEYUP;
        return ups == 2;
    }));
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (size_t i = keysFrom; i < host.got.size(); ++i)
        if (host.got[i].msg == WM_KEYDOWN || host.got[i].msg == WM_CHAR || host.got[i].msg == WM_KEYUP)
            keys.emplace_back(host.got[i].msg, host.got[i].wParam);
    // Key-down and key-up carry the virtual key, 'A' for the a key, while WM_CHAR carries the
    // typed character.
    const std::vector<std::pair<UINT, WPARAM>> want = {{WM_KEYDOWN, 'A'},    {WM_CHAR, L'a'},
                                                       {WM_KEYUP, 'A'},      {WM_KEYDOWN, VK_RETURN},
                                                       {WM_CHAR, VK_RETURN}, {WM_KEYUP, VK_RETURN}};
    EXPECT_EQ(keys, want);

    // The pointer leaves the window.
    const size_t leaveFrom = host.got.size();
    // (5, 5) lies outside the window placed at (100, 100).
    FakeMove(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return host.Find(WM_MOUSELEAVE, leaveFrom) != nullptr; }));
    host.DestroyWindow();
}

TEST_F(SGtkBackendTest, AWorkersSendIsServedInsideADialogInsideADialog) {
    AddResource(L"LAYOUT", L"dlg", R"(<SOUI size="160,80"><root colorBkgnd="#E0E0E0"/></SOUI>)");
    std::atomic<LRESULT> reply{0};
    std::thread worker;
    bool bothShown = false;
    SScriptedDialog outer(L"LAYOUT:dlg");
    // The outer dialog answers kWorkerAsk with twice its wParam, so 21 gives 42.
    outer.onWorkerAsk = [](WPARAM wp) { return static_cast<LRESULT>(wp * 2); };
    outer.script = [&](SScriptedDialog& o) {
        SScriptedDialog inner(L"LAYOUT:dlg");
        inner.script = [&](SScriptedDialog& i) {
            // Both dialogs are real windows now; GTK keeps serving them in the nested loop.
            bothShown = m_backend->IsNativeVisible(o.GetHwnd()) && m_backend->IsNativeVisible(i.GetHwnd());
            const HWND target = o.GetHwnd();
            const HWND innerHwnd = i.GetHwnd();
            // The worker sends to the outer dialog while the inner one's modal loop is running, so
            // the send returns only once that nested loop serves it. It then posts IDOK to close
            // the inner dialog.
            worker = std::thread([&reply, target, innerHwnd] {
                LRESULT r = 0;
                if (TrySendMessageW(target, kWorkerAsk, 21, 0, &r))
                    reply = r;
                PostMessageW(innerHwnd, WM_COMMAND, IDOK, 0);
            });
        };
        // Once the inner dialog returns, the outer one ends itself with IDCANCEL.
        EXPECT_EQ(inner.DoModal(o.GetHwnd()), IDOK);
        o.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    // The join comes after both modal loops have ended; the worker's captured reply lives in the
    // test's own scope.
    worker.join();
    EXPECT_TRUE(bothShown);
    EXPECT_EQ(reply.load(), 42);
}

TEST_F(SGtkBackendTest, DroppedFilesReachTheControlUnderThePoint) {
    SHostWnd host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 10, 10), nullptr);
    ASSERT_TRUE(m_backend->RegisterDropTarget(host.GetHwnd()));
    ASSERT_TRUE(ShowAndWait(host));
    auto* b = static_cast<SGtkTestButton*>(host.FindChildByName(L"btn_b"));
    auto* a = static_cast<SGtkTestButton*>(host.FindChildByName(L"btn_a"));
    ASSERT_TRUE(a && b);
    // (150, 20) lies inside btn_b's 120..230 by 10..40, and the escaped bytes decode as UTF-8 into
    // the path expected below.
    EXPECT_TRUE(m_backend->DeliverUriListDrop(host.GetHwnd(), 150, 20, "file:///tmp/%E4%B8%AD%E6%96%87.txt\r\n"));
    EXPECT_EQ(b->dropped, std::vector<std::wstring>{L"/tmp/中文.txt"});
    EXPECT_TRUE(a->dropped.empty());
    // A URL is never taken for a path: the drop is refused.
    EXPECT_FALSE(m_backend->DeliverUriListDrop(host.GetHwnd(), 50, 20, "https://example.com/x.txt\r\n"));
    // The refused drop was aimed at (50, 20), on btn_a, which therefore stays empty.
    EXPECT_TRUE(a->dropped.empty());
    host.DestroyWindow();
}

TEST_F(SGtkBackendTest, ClipboardTextCrossesToAndFromAnotherClientWithoutWaiting) {
    // Another client: a second connection to the same display.
    GdkDisplay* other = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(other, nullptr);
    GtkClipboard* otherClipboard = gtk_clipboard_get_for_display(other, GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(otherClipboard, "粘贴 paste", -1);
    std::wstring text;
    // The back end learns of the new owner and fetches the text by itself.
    EXPECT_TRUE(PumpUntil([&] { return m_backend->GetClipboardText(&text) && text == L"粘贴 paste"; }));

    bool answered = false;
    std::wstring asked;
    // The request is asynchronous: the callback runs from the main loop, so the wait below has to
    // pump.
    m_backend->RequestClipboardText([&](bool ok, const std::wstring& t) {
        answered = ok;
        asked = t;
    });
    EXPECT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_EQ(asked, L"粘贴 paste");

    // And back: the other client reads what the kit copied.
    ASSERT_TRUE(m_backend->SetClipboardText(L"复制 copy"));
    std::string seen;
    bool done = false;
    // A plain C callback cannot capture, so the results travel through a struct passed as user
    // data.
    struct Got {
        std::string* seen;
        bool* done;
    } got{&seen, &done};
    gtk_clipboard_request_text(
        otherClipboard,
        [](GtkClipboard*, const gchar* t, gpointer data) {
            // A null text, meaning no text on the clipboard, is recorded as an empty string.
            auto* g = static_cast<Got*>(data);
            *g->seen = t ? t : "";
            *g->done = true;
        },
        &got);
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(seen, "复制 copy");
    EXPECT_TRUE(m_backend->GetClipboardText(&text));
    EXPECT_EQ(text, L"复制 copy");
    // Closes the second connection opened at the start of the test.
    gdk_display_close(other);
}

TEST_F(SGtkBackendTest, FileChooserIsCancellableAndServesSendsWhileOpen) {
    SRecordingHost owner(L"LAYOUT:w");
    ASSERT_NE(owner.Create(nullptr, 0, 0), nullptr);
    ASSERT_TRUE(ShowAndWait(owner));
    CTempFolder temp;
    FileChooserRequest request;
    request.owner = owner.GetHwnd();
    request.multiSelect = true;
    request.initialFolder = platform::Utf8ToWide(temp.Path());
    request.filters = {{L"Text", L"*.txt; *.TXT"}, {L"All", L"*"}};

    // Cancelled from outside, after a worker's send was served meanwhile.
    std::atomic<bool> served{false};
    std::thread worker;
    const HWND hwnd = owner.GetHwnd();
    struct Script {
        SGtkBackend* backend;
        std::atomic<bool>* served;
        std::thread* worker;
        HWND hwnd;
        bool ownerDisabled = false;
    } script{m_backend.get(), &served, &worker, hwnd};
    // Every 20 ms the timer checks the chooser, starting nothing until it is open. On the first
    // tick with it open, the timer records whether the owner is disabled and starts the worker. It
    // then waits until the worker's send has returned, and finally cancels the chooser.
    g_timeout_add(
        20,
        +[](gpointer data) -> gboolean {
            auto* s = static_cast<Script*>(data);
            if (!s->backend->IsFileChooserOpen())
                return G_SOURCE_CONTINUE;
            if (!s->worker->joinable()) {
                s->ownerDisabled = !SHostWnd::FromHwnd(s->hwnd)->IsNativeEnabled();
                const HWND target = s->hwnd;
                // The send returns only after the owner's window has processed the message on the
                // main thread while the chooser was open; a result of 0 counts as served.
                std::atomic<bool>* served = s->served;
                *s->worker = std::thread([target, served] { *served = SendMessageW(target, WM_USER + 7, 0, 0) == 0; });
                return G_SOURCE_CONTINUE;
            }
            if (!*s->served)
                return G_SOURCE_CONTINUE;
            s->backend->CancelFileChooser();
            return G_SOURCE_REMOVE;
        },
        &script);
    std::vector<std::wstring> paths{L"untouched"};
    // A cancelled chooser makes ChooseFiles return false.
    EXPECT_FALSE(m_backend->ChooseFiles(request, &paths));
    worker.join();
    EXPECT_TRUE(served.load());
    EXPECT_TRUE(script.ownerDisabled);
    // After the chooser closes, the owner is enabled again.
    EXPECT_TRUE(owner.IsNativeEnabled());
    EXPECT_NE(owner.Find(WM_USER + 7), nullptr);

    // Answered: the chosen paths come back.
    g_timeout_add(
        20,
        +[](gpointer data) -> gboolean {
            auto* backend = static_cast<SGtkBackend*>(data);
            if (!backend->IsFileChooserOpen())
                return G_SOURCE_CONTINUE;
            backend->AnswerFileChooser({L"/tmp/a.txt", L"/tmp/b.txt"});
            return G_SOURCE_REMOVE;
        },
        m_backend.get());
    EXPECT_TRUE(m_backend->ChooseFiles(request, &paths));
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"/tmp/a.txt", L"/tmp/b.txt"}));
    owner.DestroyWindow();
}

TEST_F(SGtkBackendTest, InputMethodCommitArrivesAsCharacters) {
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 0, 0), nullptr);
    ASSERT_TRUE(ShowAndWait(host));
    auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
    ASSERT_NE(widget, nullptr);
    // What an input method does: a pre-edit, then the words the user picked.
    auto* im = static_cast<GtkIMContext*>(m_backend->GetImContext(host.GetHwnd()));
    ASSERT_NE(im, nullptr);
    host.got.clear();
    // The signals are emitted directly on the backend's IM context. Their handlers run
    // synchronously, so got is complete without any pumping.
    g_signal_emit_by_name(im, "preedit-start");
    g_signal_emit_by_name(im, "preedit-changed");
    g_signal_emit_by_name(im, "preedit-end");
    g_signal_emit_by_name(im, "commit", "中文");
    std::vector<UINT> order;
    std::wstring chars;
    for (const auto& m : host.got) {
        // Each WM_CHAR carries one UTF-16 unit, and each of these two characters is a single unit.
        if (m.msg == WM_CHAR)
            chars += static_cast<wchar_t>(m.wParam);
        if (m.msg == WM_IME_STARTCOMPOSITION || m.msg == WM_IME_COMPOSITION || m.msg == WM_IME_ENDCOMPOSITION)
            order.push_back(m.msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    EXPECT_EQ(chars, L"中文");
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI

namespace SOUI {
namespace {

TEST_F(SGtkBackendTest, ANewScaleReachesTheHostAsDpiChangedThenSetScale) {
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 0, 0), nullptr);
    ASSERT_TRUE(ShowAndWait(host));
    ASSERT_EQ(host.GetScale(), 100);
    host.got.clear();
    GtkSettings* settings = gtk_settings_get_default();
    int oldDpi = 0;
    g_object_get(settings, "gtk-xft-dpi", &oldDpi, nullptr);
    // gtk-xft-dpi is counted in 1024ths of a dot per inch: 144 dpi is 150 percent of 96.
    g_object_set(settings, "gtk-xft-dpi", 144 * 1024, nullptr);  // 150 percent
    // The property change is handled synchronously, so the messages are already recorded without
    // pumping.
    const auto* dpi = host.Find(WM_DPICHANGED);
    ASSERT_NE(dpi, nullptr);
    // The low word of wParam holds the new dpi.
    EXPECT_EQ(dpi->wParam & 0xFFFF, 144u);
    const auto* scale = host.Find(UM_SETSCALE);
    ASSERT_NE(scale, nullptr);
    // Both pointers point into got, so the lower one is the earlier message: WM_DPICHANGED comes
    // first.
    EXPECT_LT(dpi, scale);
    EXPECT_EQ(scale->wParam, 150u);
    EXPECT_EQ(host.GetScale(), 150);
    // Restoring the old dpi brings the host back to 100 percent.
    g_object_set(settings, "gtk-xft-dpi", oldDpi, nullptr);
    EXPECT_EQ(host.GetScale(), 100);
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI

namespace SOUI {
namespace {

TEST_F(SGtkBackendTest, APressedControlKeepsThePointerUntilRelease) {
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 300, 300), nullptr);
    int clicks = 0;
    host.AddEventHandler(EVT_CMD, L"btn_a", [&](EventArgs*) {
        ++clicks;
        return true;
    });
    ASSERT_TRUE(ShowAndWait(host));
    // The host is at (300, 300), so screen (350, 325) is client (50, 25), on btn_a.
    FakeMove(300 + 50, 300 + 25);
    ASSERT_TRUE(PumpUntil([&] { return host.Find(WM_MOUSEMOVE) != nullptr; }));
    FakeButton(1, true);
    ASSERT_TRUE(PumpUntil([&] { return host.Find(WM_LBUTTONDOWN) != nullptr; }));
    // Dragged out of the window: the moves still come, in client pixels, and no leave.
    const size_t from = host.got.size();
    // Screen (700, 500) is client (400, 200), well beyond the 240 x 120 window.
    FakeMove(300 + 400, 300 + 200);
    ASSERT_TRUE(PumpUntil([&] {
        const auto* m = host.Find(WM_MOUSEMOVE, from);
        return m && PointParamX(m->lParam) == 400;
    }));
    FakeButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return host.Find(WM_LBUTTONUP, from) != nullptr; }));
    EXPECT_EQ(PointParamY(host.Find(WM_LBUTTONUP, from)->lParam), 200);
    EXPECT_EQ(host.Find(WM_MOUSELEAVE, from), nullptr);
    // The release happened outside the button, so no EVT_CMD fired.
    EXPECT_EQ(clicks, 0);  // released outside the button
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
