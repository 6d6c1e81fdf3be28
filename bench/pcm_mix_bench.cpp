// Background-music mixing of a 60-minute voice with a 3-minute music track:
// MixPcmFileLoop with ducking, against the system ffmpeg mixing the same two
// PCM inputs with its amix filter (music looped), and against copying the
// same number of bytes. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileHandle.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "media/PcmMix.h"

namespace {

// The voice lasts 3600 s and the music 180 s, so the music has to repeat 20 times to cover the
// voice.
constexpr int kVoiceSeconds = 60 * 60;
constexpr int kMusicSeconds = 3 * 60;
// Widened to 64 bits before multiplying, so the product can't overflow an int. All three
// benchmarks report this many bytes per iteration, which makes their rates directly comparable.
constexpr std::int64_t kVoiceBytes = std::int64_t{kVoiceSeconds} * kPcmBytesPerSecond;

// Writes seconds of a tone; with speechLike, every other 0.8 s is silence, so
// ducking has both kinds of block to decide about.
void WriteTone(const std::string& path, int seconds, double hz, bool speechLike) {
    UniqueFile file(std::fopen(path.c_str(), "wb"));
    std::vector<std::int16_t> second(kPcmSampleRate);
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < kPcmSampleRate; ++i) {
            // n counts samples from the start of the file, so the sine phase and the silence
            // pattern carry across the one-second buffers instead of restarting each second.
            const std::int64_t n = static_cast<std::int64_t>(s) * kPcmSampleRate + i;
            // Blocks of 12800 samples alternate between tone and silence. For example, samples 0
            // to 12799 sound, 12800 to 25599 are silent, and 25600 sound again.
            const bool silent = speechLike && (n / 12800) % 2 == 1;
            // With an amplitude of 9000, two tones summed reach at most 18000, well inside the
            // int16 range.
            second[i] = silent ? 0 : static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * hz * n / kPcmSampleRate));
        }
        std::fwrite(second.data(), sizeof(std::int16_t), second.size(), file.get());
    }
}

struct Inputs {
    std::string folder;
    std::string voice, music, output;

    Inputs() {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR is used when it is set and non-empty, otherwise /tmp. mkdtemp rewrites the XXXXXX
        // in place, which is why it gets the string's writable buffer.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/pcm-mix-bench-XXXXXX";
        // No benchmark can run without its inputs, so a failure here aborts.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        voice = folder + "/voice.pcm";
        music = folder + "/music.pcm";
        output = folder + "/out.pcm";
        WriteTone(voice, kVoiceSeconds, 220.0, true);
        WriteTone(music, kMusicSeconds, 440.0, false);
    }
    ~Inputs() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Inputs& GetInputs() {
    // The inputs are built on the first call, before that benchmark's timed loop. All three
    // benchmarks share them, and they are removed at program exit.
    static Inputs inputs;
    return inputs;
}

void BM_MixPcmFileLoopDucking(benchmark::State& state) {
    Inputs& in = GetInputs();
    // The paths are converted once, outside the timed loop.
    const std::wstring voice = Utf82Unicode(in.voice), music = Utf82Unicode(in.music), out = Utf82Unicode(in.output);
    for (auto _ : state) {
        if (!MixPcmFileLoop(voice, music, out, true))
            state.SkipWithError("mix failed");
    }
    state.SetBytesProcessed(state.iterations() * kVoiceBytes);
}

void BM_FfmpegAmix(benchmark::State& state) {
    Inputs& in = GetInputs();
    // Every input and the output are raw PCM in the work format.
    const std::vector<std::wstring> raw = {L"-f", L"s16le", L"-ar", L"16000", L"-ac", L"1"};
    std::vector<std::wstring> args = {L"-nostdin", L"-loglevel", L"error", L"-y"};
    args.insert(args.end(), raw.begin(), raw.end());
    // The "file:" prefix makes ffmpeg read the path as a local file. -stream_loop -1 repeats the
    // music without end, and duration=first then ends the mix with the voice.
    args.insert(args.end(), {L"-i", Utf82Unicode("file:" + in.voice), L"-stream_loop", L"-1"});
    args.insert(args.end(), raw.begin(), raw.end());
    args.insert(args.end(), {L"-i", Utf82Unicode("file:" + in.music), L"-filter_complex",
                             L"[0:a][1:a]amix=inputs=2:duration=first"});
    args.insert(args.end(), raw.begin(), raw.end());
    args.push_back(Utf82Unicode("file:" + in.output));
    for (auto _ : state) {
        // Each iteration starts a new ffmpeg process, so process start-up is part of the measured
        // time.
        if (!RunExeWait(L"/usr/bin/ffmpeg", args))
            state.SkipWithError("ffmpeg failed");
    }
    state.SetBytesProcessed(state.iterations() * kVoiceBytes);
}

void BM_CopySameBytes(benchmark::State& state) {
    Inputs& in = GetInputs();
    std::vector<char> buffer(kPcmMixBlockBytes);
    for (auto _ : state) {
        // The files are opened and closed in every iteration, as the other two benchmarks do.
        UniqueFile from(std::fopen(in.voice.c_str(), "rb"));
        UniqueFile to(std::fopen(in.output.c_str(), "wb"));
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), from.get())) > 0) {
            std::fwrite(buffer.data(), 1, n, to.get());
        }
    }
    state.SetBytesProcessed(state.iterations() * kVoiceBytes);
}

// Three real-time iterations each, because one iteration processes a whole hour of audio.
BENCHMARK(BM_MixPcmFileLoopDucking)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegAmix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
