// What the GTK start-up leaves on the terminal: WebKit's notice that GL is off (the program's own
// choice) only when debug output is asked for; every other warning as GLib prints it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <glib.h>

#include "platform/kit/gtk/SGtkStartup.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// What the process writes to standard error during `write` (the descriptor itself).
template <typename Write>
std::string StandardErrorOf(const std::string& file, Write write) {
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    write();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return ReadFileBytes(file);
}

TEST(SGtkStartupLogTest, TheGlOffNoticeShowsOnlyWhenDebugOutputIsAsked) {
    ASSERT_TRUE(SGtkStartup::Init()) << "GTK did not start on the display";
    CTempFolder dir;
    const struct {
        std::optional<std::string> debug;
        bool noticeShown;
    } rows[] = {{std::nullopt, false}, {"1", true}, {"0", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.debug.value_or("(unset)"));
        CScopedEnv debug("TVC_DEBUG", row.debug);
        const std::string text = StandardErrorOf(dir.File("stderr.txt"), [] {
            g_warning(
                "Disabled hardware acceleration because GTK failed to initialize GL: GL support disabled via "
                "GDK_DEBUG.");
            g_warning("a warning of the page's own");
        });
        EXPECT_EQ(text.find("Disabled hardware acceleration") != std::string::npos, row.noticeShown) << text;
        EXPECT_NE(text.find("a warning of the page's own"), std::string::npos) << text;
    }
}

}  // namespace
