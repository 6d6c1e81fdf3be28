// A stand-in the runner tests put in place of a converter program. It writes
// every argument it got, each ended by a NUL byte, to the file named by
// TVC_RECORD_FILE, then:
//   TVC_RECORD_CREATE_LAST=1  creates the file its last argument names
//                             (a leading "file:" removed), holding "partial"
//   TVC_RECORD_HANG=1         writes its pid to TVC_RECORD_FILE.pid and waits
//                             until it is killed
//   TVC_RECORD_STDERR=TEXT    writes TEXT and a line feed to standard error
//   TVC_RECORD_SIGNAL=N       ends by signal N
//   TVC_RECORD_EXIT=N         exits with code N (default 0)
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("TVC_RECORD_FILE");
    if (record && *record) {
        std::ofstream out(record, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\0';
    }
    const char* create = std::getenv("TVC_RECORD_CREATE_LAST");
    if (create && std::string(create) == "1" && argc > 1) {
        std::string target = argv[argc - 1];
        if (target.rfind("file:", 0) == 0)
            target.erase(0, 5);
        std::ofstream(target, std::ios::binary) << "partial";
    }
    const char* hang = std::getenv("TVC_RECORD_HANG");
    if (hang && std::string(hang) == "1") {
        if (record && *record) {
            std::ofstream(std::string(record) + ".pid") << ::getpid();
        }
        for (;;)
            ::pause();
    }
    if (const char* text = std::getenv("TVC_RECORD_STDERR"))
        std::fprintf(stderr, "%s\n", text);
    if (const char* sig = std::getenv("TVC_RECORD_SIGNAL")) {
        std::signal(std::atoi(sig), SIG_DFL);
        std::raise(std::atoi(sig));
    }
    const char* code = std::getenv("TVC_RECORD_EXIT");
    return code ? std::atoi(code) : 0;
}
