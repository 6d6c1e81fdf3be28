// Splitting a 60-minute 44.1 kHz stereo MP3 into 16 kHz mono 160 kbit/s MP3 recognition chunks
// with the flash recogniser's SplitSource (the media module's splitter, as the speech-to-text
// worker wires it), against the system ffmpeg doing the same conversion into one file, in one
// run. Each side runs in a child process of its own, so that its wall time and its peak
// resident memory (getrusage of the child) are measured alike. Run: see README.md, "Benchmarks".

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/CVoiceToTextWorker.h"
#include "foundation/StrConvert.h"
#include "net/cloud/CFlashRecognizer.h"

extern char** environ;

namespace {

constexpr int kSourceSeconds = 60 * 60;

struct Measure {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;  // resident set, KiB
};

Measure WaitChild(pid_t pid, std::chrono::steady_clock::time_point started) {
    Measure m;
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        m.peakKb = usage.ru_maxrss;
    }
    return m;
}

// Runs a program with an argument vector (no shell) and measures it.
Measure RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    return WaitChild(pid, started);
}

// Runs SplitSource in a child and measures it; the child checks that chunks came out.
Measure RunSplit(const std::string& source) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        CFlashRecognizer recognizer(Utf82Unicode(source));
        recognizer.SetSplitter(
            [](const std::wstring& path, const std::atomic<bool>& stop, const std::function<void(double)>& progress,
               std::wstring* error) { return CVoiceToTextWorker::SplitIntoChunks(path, stop, progress, error, 0); });
        const std::vector<std::wstring> chunks = recognizer.SplitSource(Utf82Unicode(source));
        const std::string error = Unicode2Utf8(recognizer.GetErrorText());
        std::fprintf(stderr, "SplitSource: %zu chunk(s) %s\n", chunks.size(), error.c_str());
        ::_exit(chunks.empty() ? 1 : 0);
    }
    return WaitChild(pid, started);
}

}  // namespace

int main() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/flash-split-bench-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return 1;
    // The chunks go to the product data folder's "pcm" folder: keep it inside the bench's own.
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    const std::string source = folder + "/source.mp3";
    const std::string ffmpegTarget = folder + "/ffmpeg.mp3";

    std::printf("making a %d-minute 44.1 kHz stereo MP3 ...\n", kSourceSeconds / 60);
    const Measure made = RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(kSourceSeconds),
                                     "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", source});
    if (!made.ok) {
        std::fprintf(stderr, "could not make the source\n");
        return 1;
    }

    const Measure split = RunSplit(source);
    const Measure ffmpeg =
        RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source, "-vn", "-ac", "1", "-ar",
                    "16000", "-sample_fmt", "fltp", "-c:a", "libmp3lame", "-b:a", "160k", ffmpegTarget});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!split.ok || !ffmpeg.ok) {
        std::fprintf(stderr, "a run failed (SplitSource %d, ffmpeg %d)\n", split.ok, ffmpeg.ok);
        return 1;
    }
    std::printf("SplitSource: %8.2f s, peak %7ld KiB\n", split.seconds, split.peakKb);
    std::printf("ffmpeg     : %8.2f s, peak %7ld KiB\n", ffmpeg.seconds, ffmpeg.peakKb);
    std::printf("time ratio SplitSource / ffmpeg: %.2f; memory ratio: %.2f\n", split.seconds / ffmpeg.seconds,
                static_cast<double>(split.peakKb) / static_cast<double>(ffmpeg.peakKb));
    return 0;
}
