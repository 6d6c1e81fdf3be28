// ZirnSetupLoadingWindow: the splash window program, which the splash program
// ZirnSetupLoading becomes once it has greeted the program.
//
//   ZirnSetupLoadingWindow --fd FD --pid PID --resoure_dir FOLDER
//   ZirnSetupLoadingWindow --pipename NAME --pid PID --resoure_dir FOLDER
//
// Takes over the connection FD to the program's pipe (or connects to the pipe
// NAME and greets it with "hello" itself) and shows the splash window
// (CSplashWindow) with the images of FOLDER (a relative folder is taken from
// this program's own folder). It follows the "progress:" and "state:" lines
// and ends with 0 on "exit:", when the connection closes or when process PID
// ends. Without a display it speaks the pipe all the same and shows nothing.
// Ends with 1 when nobody listens on the pipe, 2 on wrong arguments.
//
// TVC_SPLASH_SNAPSHOT names a PNG file that receives what the window showed
// when the program ends (for the program's reference pictures).
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "platform/win/Process.h"
#include "tools/ZirnSetupLoading/CSplashLink.h"
#include "tools/ZirnSetupLoading/CSplashWindow.h"
#include "tools/ZirnSetupLoading/SplashArguments.h"

namespace {

constexpr int kPidPollMs = 250;

// This program's folder; "." when it cannot be told.
std::string OwnFolder() {
    const std::string folder = GetProgramFolder();
    return folder.empty() ? "." : folder;
}

std::string ResourceFolder(const std::string& given) {
    if (!given.empty() && given.front() == '/')
        return given;
    return OwnFolder() + "/" + (given.empty() ? "loading_uires" : given);
}

int QuitLoop(void* loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Ends the loop when process pid ends: through a pidfd where the kernel offers
// one, else by looking every kPidPollMs.
void WatchProcess(long pid, GMainLoop* loop) {
    if (pid <= 0)
        return;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd >= 0) {
        g_unix_fd_add(
            pidfd, G_IO_IN,
            [](int, GIOCondition, void* loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop);
        return;
    }
    if (ProcessIsGone(pid)) {
        g_idle_add(QuitLoop, loop);
        return;
    }
    struct Watch {
        long pid;
        GMainLoop* loop;
    };
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kPidPollMs,
        [](void* data) -> gboolean {
            const Watch* watch = static_cast<Watch*>(data);
            if (!ProcessIsGone(watch->pid))
                return G_SOURCE_CONTINUE;
            g_main_loop_quit(watch->loop);
            return G_SOURCE_REMOVE;
        },
        new Watch{pid, loop}, [](void* data) { delete static_cast<Watch*>(data); });
}

}  // namespace

int main(int argc, char** argv) {
    SplashArguments args;
    if (!ParseSplashArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: %s --fd FD|--pipename NAME --pid PID --resoure_dir FOLDER\n", argv[0]);
        return 2;
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::unique_ptr<CSplashWindow> window;
    CSplashLink link({[&](int percent) {
                          if (window)
                              window->SetProgress(percent);
                      },
                      [&](const std::string& text) {
                          if (window)
                              window->SetState(text);
                      },
                      [&] { g_main_loop_quit(loop); }});
    // Handed the connection, the greeting has gone already; else it goes first, before the
    // display is opened. Lines that come meanwhile wait in the connection until the loop reads
    // them.
    if (args.fd >= 0 ? !link.Adopt(args.fd) : !link.Connect(args.pipeName)) {
        g_main_loop_unref(loop);
        return 1;
    }
    // Numbers stay locale-independent; texts follow the user's locale.
    gtk_disable_setlocale();
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (gtk_init_check(&argc, &argv)) {
        window = std::make_unique<CSplashWindow>(ResourceFolder(args.resourceFolder));
        window->Show();
    }
    std::pair<CSplashLink*, GMainLoop*> reader{&link, loop};
    g_unix_fd_add(
        link.GetFd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](int, GIOCondition, void* data) -> gboolean {
            auto* self = static_cast<std::pair<CSplashLink*, GMainLoop*>*>(data);
            if (self->first->ReadAvailable())
                return G_SOURCE_CONTINUE;
            g_main_loop_quit(self->second);
            return G_SOURCE_REMOVE;
        },
        &reader);
    WatchProcess(args.pid, loop);
    g_main_loop_run(loop);

    if (const char* snapshot = std::getenv("TVC_SPLASH_SNAPSHOT"); snapshot && window)
        window->SaveSnapshot(snapshot);
    window.reset();
    g_main_loop_unref(loop);
    return 0;
}
