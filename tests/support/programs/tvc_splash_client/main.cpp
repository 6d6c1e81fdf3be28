// A stand-in the splash-channel tests put in place of the splash program. It
// takes the splash program's arguments (--pipename NAME --pid PID
// --resoure_dir DIR), appends "args" and the arguments, one blank apart, and a
// line feed to the file named by TVC_SPLASH_LOG, then every byte it receives,
// as it receives it. TVC_SPLASH_MODE chooses how it behaves:
//   (unset)      connects, writes "hello", ends with 0 after "exit:" or when the
//                connection closes
//   hello-lf     writes "hello\n" instead, then waits until it is killed
//   silent       connects, writes nothing and waits until it is killed
//   early-end    ends with 3 before connecting
//   ignore-exit  like the default, but goes on waiting after "exit:"
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/LocalSocket.h"
#include "platform/win/UnicodeCodec.h"

namespace {

int g_log = -1;

void Log(std::string_view bytes) {
    if (g_log >= 0 && !bytes.empty())
        (void)!::write(g_log, bytes.data(), bytes.size());
}

[[noreturn]] void WaitToBeKilled() {
    for (;;)
        ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* log = std::getenv("TVC_SPLASH_LOG"))
        g_log = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::string args = "args";
    std::string pipeName;
    for (int i = 1; i < argc; ++i) {
        args += ' ';
        args += argv[i];
        if (std::strcmp(argv[i], "--pipename") == 0 && i + 1 < argc)
            pipeName = argv[i + 1];
    }
    Log(args + "\n");
    const char* modeText = std::getenv("TVC_SPLASH_MODE");
    const std::string mode = modeText ? modeText : "";
    if (mode == "early-end")
        return 3;

    const std::string path = RuntimeObjectPath("pipe", platform::Utf8ToWide(pipeName));
    CUniqueFd pipe = ConnectLocalSocket(path);
    if (!pipe.IsValid())
        return 2;
    if (mode == "silent")
        WaitToBeKilled();
    if (!SendAll(pipe.Get(), mode == "hello-lf" ? "hello\n" : "hello"))
        return 2;
    if (mode == "hello-lf")
        WaitToBeKilled();

    std::string received;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(pipe.Get(), buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        Log(std::string_view(buffer, static_cast<size_t>(n)));
        received.append(buffer, static_cast<size_t>(n));
        if (received.find("exit:\n") != std::string::npos && mode != "ignore-exit")
            return 0;
    }
}
