// Splitting a 60-minute 44.1 kHz stereo MP3 into 16 kHz mono 160 kbit/s MP3 recognition chunks
// with the flash recogniser's SplitSource (the media module's splitter, as the speech-to-text
// worker wires it), against the system ffmpeg doing the same conversion into one file:
//   ffmpeg -i in.mp3 -vn -ac 1 -ar 16000 -c:a libmp3lame -b:a 160k out.mp3
// Both run as fresh processes (the split in this program started again with --split, never a
// child forked from a loaded process), alternating, 3 runs each; wall time and peak resident
// memory (getrusage of the child) are measured alike. The split's peak is also taken for a
// 10-minute source, to show that it stays flat with the length. Prints the medians, the time
// ratio (goal at most 0.8) and the peaks (goal at most 60 MB). Run: see README.md, "Benchmarks".

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
constexpr int kShortSourceSeconds = 10 * 60;
constexpr int kRuns = 3;
constexpr double kGoalRatio = 0.8;
constexpr double kGoalPeakMb = 60.0;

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

// The split itself, in the process that --split started: 0 when chunks came out.
int SplitOnce(const std::string& source) {
    CFlashRecognizer recognizer(Utf82Unicode(source));
    recognizer.SetSplitter(
        [](const std::wstring& path, const std::atomic<bool>& stop, const std::function<void(double)>& progress,
           std::wstring* error) { return CVoiceToTextWorker::SplitIntoChunks(path, stop, progress, error, 0); });
    const std::vector<std::wstring> chunks = recognizer.SplitSource(Utf82Unicode(source));
    if (chunks.empty())
        std::fprintf(stderr, "SplitSource: no chunk: %s\n", Unicode2Utf8(recognizer.GetErrorText()).c_str());
    return chunks.empty() ? 1 : 0;
}

// ffmpeg making the source: a 440 Hz tone, 44.1 kHz stereo MP3.
bool MakeSource(const std::string& path, int seconds) {
    return RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds), "-ac", "2", "-c:a",
                       "libmp3lame", "-b:a", "128k", path})
        .ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--split")
        return SplitOnce(argv[2]);

    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/flash-split-bench-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return 1;
    // The chunks go to the product data folder's "pcm" folder: keep it inside the bench's own.
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string source = folder + "/source.mp3";
    const std::string shortSource = folder + "/short.mp3";
    const std::string ffmpegTarget = folder + "/ffmpeg.mp3";

    std::printf("making %d- and %d-minute 44.1 kHz stereo MP3s ...\n", kSourceSeconds / 60, kShortSourceSeconds / 60);
    if (!MakeSource(source, kSourceSeconds) || !MakeSource(shortSource, kShortSourceSeconds)) {
        std::fprintf(stderr, "could not make the sources\n");
        return 1;
    }

    std::vector<double> splitTimes, ffmpegTimes;
    long splitPeakKb = 0, ffmpegPeakKb = 0;
    bool ok = true;
    for (int i = 0; i < kRuns && ok; ++i) {
        const Measure split = RunProgram({self, "--split", source});
        const Measure ffmpeg =
            RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source, "-vn", "-ac", "1",
                        "-ar", "16000", "-c:a", "libmp3lame", "-b:a", "160k", ffmpegTarget});
        ok = split.ok && ffmpeg.ok;
        if (!ok) {
            std::fprintf(stderr, "run %d failed (SplitSource %d, ffmpeg %d)\n", i + 1, split.ok, ffmpeg.ok);
            break;
        }
        std::printf("run %d: SplitSource %7.2f s, peak %7ld KiB; ffmpeg %7.2f s, peak %7ld KiB\n", i + 1, split.seconds,
                    split.peakKb, ffmpeg.seconds, ffmpeg.peakKb);
        splitTimes.push_back(split.seconds);
        ffmpegTimes.push_back(ffmpeg.seconds);
        splitPeakKb = std::max(splitPeakKb, split.peakKb);
        ffmpegPeakKb = std::max(ffmpegPeakKb, ffmpeg.peakKb);
    }
    const Measure shortSplit = ok ? RunProgram({self, "--split", shortSource}) : Measure{};
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!ok || !shortSplit.ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double ratio = Median(splitTimes) / Median(ffmpegTimes);
    const double peakMb = splitPeakKb / 1024.0;
    std::printf(
        "medians of %d alternating runs: SplitSource %.2f s, ffmpeg %.2f s; time ratio %.2f (goal at most "
        "%.1f: %s)\n",
        kRuns, Median(splitTimes), Median(ffmpegTimes), ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "missed");
    std::printf(
        "SplitSource peak: %.1f MB for %d min, %.1f MB for %d min (goal at most %.0f MB: %s); ffmpeg peak "
        "%.1f MB\n",
        peakMb, kSourceSeconds / 60, shortSplit.peakKb / 1024.0, kShortSourceSeconds / 60, kGoalPeakMb,
        peakMb <= kGoalPeakMb ? "met" : "missed", ffmpegPeakKb / 1024.0);
    return 0;
}
