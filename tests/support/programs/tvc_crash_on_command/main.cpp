// Crashes on command with the crash report set up as the program sets it up:
// the crash library from the program folder, the process's observer
// registered. The report's values are fixed and hold '&' and '='.
//
//   tvc_crash_on_command segv|abort|segv-at-exit|overflow [stuck-values]
//
// "segv" writes to a page that may not be written (SIGSEGV), "abort" calls
// abort() (SIGABRT), "segv-at-exit" does the write in the last exit handler,
// after every static object of the program has gone, "overflow" recurses
// until the stack runs out (SIGSEGV, reported from the alternate stack). With "stuck-values" the observer's values never come, as
// when the crash happened while their lock was held. Prints "ready" before it
// crashes; exits 2 when the observer could not be registered, 3 when it
// survived.
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/CBLLDumpCatchUpload.h"
#include "app/CCatchHelperDll.h"

namespace {

__attribute__((noinline)) void WriteToReadOnlyPage() {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return;
    *static_cast<volatile char*>(page) = 1;
}

// Each call keeps a page of its own on the stack until the stack runs out.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    if (depth < 0)
        return page[0];
    return Recurse(depth + 1) + page[0];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    const bool atExit = std::strcmp(argv[1], "segv-at-exit") == 0;
    if (atExit)
        std::atexit(WriteToReadOnlyPage);
    // No core files from the crashes the tests ask for.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0);

    const bool stuck = argc > 2 && std::strcmp(argv[2], "stuck-values") == 0;
    CCatchHelperDll library;
    CBLLDumpCatchUpload* observer =
        CBLLDumpCatchUpload::RegisterForProcess(library, [stuck]() -> CBLLDumpCatchUpload::ReportValues {
            while (stuck)
                std::this_thread::sleep_for(std::chrono::hours(1));
            return {L"3.0.3 b=1&c", L"user&id=7", L"MC=0&1"};
        });
    if (!observer)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    if (std::strcmp(argv[1], "segv") == 0)
        WriteToReadOnlyPage();
    else if (std::strcmp(argv[1], "abort") == 0)
        std::abort();
    else if (std::strcmp(argv[1], "overflow") == 0)
        return Recurse(1) == 0 ? 3 : 4;
    return atExit ? 0 : 3;
}
