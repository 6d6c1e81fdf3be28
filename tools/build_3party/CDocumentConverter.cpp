#include "tools/build_3party/CDocumentConverter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/win/PercentEncode.h"
#include "platform/win/Process.h"
#include "platform/win/ReadWholeFile.h"
#include "platform/win/UniqueDir.h"
#include "platform/win/UniqueFd.h"

namespace {

namespace fs = std::filesystem;

std::string LowerExtension(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// A file: URL of an absolute path, every byte outside the unreserved set and '/' escaped.
std::string FileUrl(const std::string& path) { return "file://" + platform::PercentEncode(path, "/"); }

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kOleMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipMagic = "PK\x03\x04";

// Writes bytes to a new file beside the target and renames it over the
// target, so the target is either the old file or the complete new one.
bool ReplaceFile(const std::string& target, const std::string& bytes, std::string& error) {
    const fs::path targetPath(target);
    fs::path dir = targetPath.parent_path();
    if (dir.empty())
        dir = ".";
    std::string temp = (dir / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    CUniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.IsValid()) {
        error = "cannot create a file beside " + target + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd.Get(), 0644);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = ::write(fd.Get(), p, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fsync(fd.Get()) == 0;
    ok = (::close(fd.Release()) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
    }
    return ok;
}

// Removes the work folder on every path out of a conversion.
class WorkFolder {
public:
    WorkFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/build_3party-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~WorkFolder() {
        if (m_path.empty())
            return;
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// SIGKILL to every other live process of our process group: LibreOffice and the helpers it
// started itself. Returns how many were signalled (zombies, which write nothing, are left out).
int KillRestOfGroupOnce() {
    const pid_t self = ::getpid();
    const pid_t group = ::getpgrp();
    const UniqueDir proc(::opendir("/proc"));
    if (!proc)
        return 0;
    int signalled = 0;
    while (dirent* entry = ::readdir(proc.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        std::ifstream statFile("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(statFile, line))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0;
        long pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == group &&
            state != 'Z' && state != 'X' && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0) {
            ++signalled;
        }
    }
    return signalled;
}

// Kills the rest of the group until none of it lives (a helper may start while the group is
// read), at most for a few seconds: the work folder is removed only once nothing writes there.
void KillRestOfGroup() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (KillRestOfGroupOnce() > 0 && std::chrono::steady_clock::now() < deadline)
        ::usleep(10000);
}

// The signals that stop a conversion, and SIGCHLD, which ends the wait for LibreOffice.
sigset_t WaitSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&set, sig);
    return set;
}

// True when a stop signal is waiting (they are blocked, so they wait).
bool StopSignalPending() {
    sigset_t pending;
    if (::sigpending(&pending) != 0)
        return false;
    return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1 ||
           sigismember(&pending, SIGHUP) == 1;
}

// A text that holds nothing but line ends is the text of an empty document:
// LibreOffice writes one line end for it.
void EmptyWhenOnlyLineEnds(std::string& text) {
    if (text.find_first_not_of("\r\n") == std::string::npos)
        text.clear();
}

}  // namespace

void CDocumentConverter::LeadOwnProcessGroup() {
    if (::getpgrp() != ::getpid())
        ::setpgid(0, 0);
}

void CDocumentConverter::TakeStopSignals() {
    const sigset_t set = WaitSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    // When the program that started us dies, SIGTERM instead of SIGKILL, so that
    // LibreOffice and the work folder go with us.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

bool CDocumentConverter::Fail(const std::string& text) {
    m_error = text;
    return false;
}

bool CDocumentConverter::Convert(Kind from, const std::string& source, Kind to, const std::string& target) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fail("no source file " + source);

    const std::string targetExt = LowerExtension(target);
    std::string filter;
    std::string_view magic;
    if (to == Kind::Text) {
        filter = "txt:Text (encoded):UTF8";
    } else if (targetExt == "doc") {
        filter = "doc:MS Word 97";
        magic = kOleMagic;
    } else if (targetExt == "docx") {
        filter = "docx:MS Word 2007 XML";
        magic = kZipMagic;
    } else {
        return Fail("a Word target must end in .doc or .docx: " + target);
    }

    std::string sourceBytes;
    if (!ReadWholeFile(source, sourceBytes))
        return Fail("cannot read " + source);
    // The import filter is the one the source's extension names: left to choose,
    // LibreOffice reads what its Word filters refuse as plain text and turns
    // garbage into a text that would then be spoken.
    const std::string sourceExt = from == Kind::Text ? std::string("txt") : LowerExtension(source);
    std::string inputFilter;
    if (sourceExt == "txt") {
        // Marked text is recognised by its mark; unmarked text is taken as UTF-8.
        if (!StartsWith(sourceBytes, kUtf8Bom) && !StartsWith(sourceBytes, kUtf16LeBom) &&
            !StartsWith(sourceBytes, kUtf16BeBom)) {
            inputFilter = "Text (encoded):UTF8";
        }
    } else if (sourceExt == "doc") {
        inputFilter = "MS Word 97";
    } else if (sourceExt == "docx") {
        inputFilter = "MS Word 2007 XML";
    } else {
        return Fail("a document source must end in .txt, .doc or .docx: " + source);
    }
    const std::string inputName = "input." + sourceExt;

    WorkFolder work;
    if (work.Path().empty())
        return Fail(std::string("cannot create a work folder: ") + std::strerror(errno));
    const std::string input = work.Path() + "/" + inputName;
    {
        std::ofstream copy(input, std::ios::binary);
        copy.write(sourceBytes.data(), static_cast<std::streamsize>(sourceBytes.size()));
        if (!copy.flush())
            return Fail("cannot copy the source into the work folder");
    }
    if (!RunOffice(work.Path(), input, filter, inputFilter))
        return false;

    const std::string outputExt = to == Kind::Text ? "txt" : targetExt;
    std::string result;
    if (!ReadWholeFile(work.Path() + "/out/input." + outputExt, result))
        return Fail("LibreOffice wrote no result");
    if (to == Kind::Text) {
        if (StartsWith(result, kUtf8Bom))
            result.erase(0, kUtf8Bom.size());
        EmptyWhenOnlyLineEnds(result);
        result.insert(0, kUtf8Bom);
    } else if (!StartsWith(result, magic)) {
        return Fail("LibreOffice wrote an incomplete document");
    }
    if (StopSignalPending())
        return Fail("stopped by a signal");
    std::string error;
    if (!ReplaceFile(target, result, error))
        return Fail(error);
    return true;
}

bool CDocumentConverter::RunOffice(const std::string& work, const std::string& input, const std::string& filter,
                                   const std::string& inputFilter) {
    std::vector<std::string> argv = {
        m_officePath, "--headless",  "--invisible",   "--norestore",
        "--nologo",   "--nodefault", "--nolockcheck", "-env:UserInstallation=" + FileUrl(work + "/profile"),
    };
    if (!inputFilter.empty())
        argv.push_back("--infilter=" + inputFilter);
    argv.insert(argv.end(), {"--convert-to", filter, "--outdir", work + "/out", input});

    // LibreOffice stays in our process group, so whoever ends this program
    // by its group (the program's runners do) ends LibreOffice with it.
    SpawnOptions options;
    options.ownProcessGroup = false;
    CProcess office;
    int error = 0;
    if (CProcess::Spawn(m_officePath, argv, options, office, &error) != SpawnResult::Started) {
        return Fail("cannot start " + m_officePath + ": " + std::strerror(error));
    }
    int exitCode = -1;
    const char* failure = WaitOffice(office, exitCode);
    if (failure != nullptr) {
        // LibreOffice starts helpers of its own: everything of our group goes.
        KillRestOfGroup();
        office.WaitExit(-1, exitCode);
        return Fail(failure);
    }
    if (exitCode != 0)
        return Fail("LibreOffice failed with exit code " + std::to_string(exitCode));
    return true;
}

const char* CDocumentConverter::WaitOffice(CProcess& office, int& exitCode) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    const sigset_t signals = WaitSignals();
    for (;;) {
        if (StopSignalPending())
            return "stopped by a signal";
        if (office.WaitExit(0, exitCode))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return "LibreOffice did not finish in time";
        // SIGCHLD (LibreOffice ended) or a stop signal ends the wait early.
        const timespec wait{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
        const int sig = ::sigtimedwait(&signals, nullptr, &wait);
        if (sig == SIGTERM || sig == SIGINT || sig == SIGHUP)
            return "stopped by a signal";
    }
}
