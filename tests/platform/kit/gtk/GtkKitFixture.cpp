/*
 * Implements the GTK fixture. SetUp installs a GLib log handler that records criticals, then
 * starts GTK and creates the backend, the application and the in-memory resources; TearDown
 * destroys them and fails the test once for each critical logged meanwhile. The critical list is a
 * function-local static behind a mutex because GLib can log from other threads. PumpUntil and
 * ShowAndWait run the GLib main loop until a condition holds or a timer fires.
 */
#include "tests/platform/kit/gtk/GtkKitFixture.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkStartup.h"

namespace SOUI {
namespace {

// The criticals logged in this process; guarded by CriticalsLock(). GLib logs from any thread
// (GDBus, WebKit's own).
std::mutex& CriticalsLock() {
    static std::mutex lock;
    return lock;
}
std::vector<std::string>& Criticals() {
    static std::vector<std::string> criticals;
    return criticals;
}

// GLib's g_return_if_fail and g_critical reach this as the default handler of every domain;
// the message still goes to standard error as before.
void RecordCritical(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    // Only the critical bit is recorded, from any domain; a null domain or message is stored as
    // empty text.
    if (level & G_LOG_LEVEL_CRITICAL) {
        const std::lock_guard<std::mutex> hold(CriticalsLock());
        Criticals().push_back(std::string(domain ? domain : "") + ": " + (message ? message : ""));
    }
    // Every message, criticals included, still gets GLib's usual output.
    g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

std::vector<std::string> GtkKitTest::TakeCriticals() {
    const std::lock_guard<std::mutex> hold(CriticalsLock());
    // Swaps in an empty list, so each critical is reported only once.
    return std::exchange(Criticals(), {});
}

void GtkKitTest::SetUp() {
    g_log_set_default_handler(&RecordCritical, nullptr);
    // Drops any criticals left over from earlier tests before this one starts.
    TakeCriticals();
    // GTK's settings (the file chooser writes some) stay in memory.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (tests/support/run-on-own-display.sh gives one)";
    ASSERT_TRUE(SGtkStartup::Init()) << "GTK did not start on the display " << std::getenv("DISPLAY");
    std::string error;
    m_backend = SGtkBackend::Create(&error);
    ASSERT_TRUE(m_backend) << error;
    m_app = std::make_unique<SApplication>(m_backend.get(), L"GtkKitTestHost");
    m_resources = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
    m_app->AddResProvider(m_resources);
    m_app->RegisterWindowClass<SGtkTestButton>();
}

void GtkKitTest::TearDown() {
    // The application is released before the backend it was built on, and then the thread's
    // backend pointer is cleared.
    m_app.reset();
    m_backend.reset();
    SetThreadBackend(nullptr);
    for (const std::string& critical : TakeCriticals())
        ADD_FAILURE() << "logged during the test: " << critical;
}

bool GtkKitTest::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    bool timedOut = false;
    // The timer wakes the blocking iteration below once the limit passes, so an idle context
    // cannot hold the loop forever.
    const guint timer = g_timeout_add(
        static_cast<guint>(limit.count()),
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut);
    while (!done() && !timedOut)
        g_main_context_iteration(nullptr, TRUE);
    // After a timeout the timer has already removed itself through G_SOURCE_REMOVE. Removing its
    // id again would make GLib log a critical, which TearDown would report as a failure.
    if (!timedOut)
        g_source_remove(timer);
    // done() is checked once more so that a condition met exactly at the timeout still counts.
    return done();
}

bool GtkKitTest::ShowAndWait(SHostWnd& host) {
    auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
    if (!widget)
        return false;
    // Only a draw counted after this point proves the window was painted after being shown.
    const int drawsBefore = m_backend->GetDrawCount(host.GetHwnd());
    host.ShowWindow(SW_SHOW);
    const bool ok = PumpUntil([&] {
        GdkWindow* window = gtk_widget_get_window(widget);
        return m_backend->GetDrawCount(host.GetHwnd()) > drawsBefore && window && gdk_window_is_viewable(window);
    });
    if (!ok) {
        GdkWindow* window = gtk_widget_get_window(widget);
        ADD_FAILURE() << "window not drawn: draws " << m_backend->GetDrawCount(host.GetHwnd()) << ", viewable "
                      << (window && gdk_window_is_viewable(window));
    }
    // Makes the X server process every pending request before the caller takes pixels or sends
    // input.
    gdk_display_sync(gdk_display_get_default());
    return ok;
}

}  // namespace SOUI

// LeakSanitizer reads this before main; LSAN_OPTIONS in the environment still wins.
extern "C" const char* __lsan_default_options() { return "suppressions=" TVC_GTK_LSAN_SUPPRESSIONS; }
