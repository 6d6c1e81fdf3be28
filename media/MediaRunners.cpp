/*
 * Runs outside programs, ffmpeg and a document converter found in the media program folder, to
 * convert audio, media and document files, and reads durations through libavformat. Each
 * conversion builds an argument vector, then goes through ConvertInto, which refuses a target that
 * is the source, deletes the old target, runs the program through RunExeWait and deletes any
 * leftover on failure. RunExeWait starts a hidden child that keeps its output, waits for it or
 * stops it, and turns start failures, stops, exit codes and signals into a reason text. Each
 * public call has an overload without a reason, which drops that text.
 */
#include "media/MediaRunners.h"

#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <system_error>

#include "foundation/CChildProcess.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "media/FfFormat.h"
#include "media/FileIdentity.h"

namespace {

constexpr wchar_t kFfmpeg[] = L"ffmpeg";
constexpr wchar_t kDocumentConverter[] = L"build_3party";
// The "file:" prefix makes ffmpeg read each path as a local file, so a name starting with a dash
// or holding a protocol prefix is taken neither as an option nor as a URL.
constexpr wchar_t kFilePrefix[] = L"file:";

std::mutex s_folderMutex;
std::wstring s_programFolder;  // guarded by s_folderMutex; empty: the executable's folder

std::wstring FileArg(const std::wstring& path) { return kFilePrefix + path; }

// With the folder set to /tools, ffmpeg resolves to /tools/ffmpeg.
std::wstring ProgramPath(const wchar_t* name) { return GetMediaProgramFolder() + L"/" + name; }

// "%f" of the C locale, whatever the process locale is.
std::wstring FixedSix(double value) {
    char text[64];
    // 1.5 gives "1.500000" and -0.25 gives "-0.250000"; to_chars never consults the locale.
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::wstring(text, result.ptr);
}

// The start of every ffmpeg argument vector: overwrite, the input options, and
// the source read as a local file only.
std::vector<std::wstring> ReadingArgs(std::initializer_list<const wchar_t*> inputOptions, const std::wstring& source) {
    // ReadingArgs({L"-f", L"s16be"}, L"a.pcm") gives -y -f s16be -protocol_whitelist file -i
    // file:a.pcm; input options must come before -i to apply to that input.
    std::vector<std::wstring> args = {L"-y"};
    args.insert(args.end(), inputOptions.begin(), inputOptions.end());
    args.insert(args.end(), {L"-protocol_whitelist", L"file", L"-i", FileArg(source)});
    return args;
}

bool RunFfmpeg(const std::vector<std::wstring>& args, const StopCondition& stop, std::wstring& reason) {
    return RunExeWait(ProgramPath(kFfmpeg), args, stop, reason);
}

bool CreateTargetFolder(const std::wstring& target) {
    const std::wstring folder = GetFileDir(target, false);
    // A target without a folder part needs no folder created.
    return folder.empty() || CreateFolderPath(folder);
}

std::wstring ProgramName(const std::wstring& program) {
    // Only the part after the last slash names the program in messages: /usr/bin/ffmpeg gives
    // ffmpeg.
    const size_t slash = program.rfind(L'/');
    return slash == std::wstring::npos ? program : program.substr(slash + 1);
}

std::wstring ErrnoText(int error) {
    const char* text = strerrordesc_np(error);  // unlike strerror, safe on any thread
    // An error number the C library does not know gives "error 123" rather than a null text.
    return Utf82Unicode(text != nullptr ? text : "error " + std::to_string(error));
}

std::wstring StartFailure(const std::wstring& name, int code, int error) {
    // A missing program gets its own text; other start failures report the error number the child
    // start gave.
    if (code == CChildProcess::kProgramNotFound)
        return name + L" cannot start: program not found";
    return name + L" cannot start: " + ErrnoText(error);
}

std::wstring EndFailure(const std::wstring& name, int exitCode, int signal, const std::string& lastLine) {
    std::wstring text;
    if (signal != 0) {
        // The abbreviation comes without "SIG", so signal 9 reads "ffmpeg was ended by signal 9
        // (SIGKILL)".
        const char* abbreviation = sigabbrev_np(signal);
        text = name + L" was ended by signal " + std::to_wstring(signal);
        if (abbreviation != nullptr)
            text += L" (SIG" + Utf82Unicode(abbreviation) + L")";
    } else {
        text = name + L" failed with exit code " + std::to_wstring(exitCode);
    }
    // The child's last output line is appended as the cause.
    if (!lastLine.empty())
        text += L": " + Utf82Unicode(lastLine);
    return text;
}

enum class TargetFolder { Existing, Create };

// One conversion whose result is target. A target that is the source itself is
// refused before anything is deleted; the stale target goes before the run, and
// whatever a run that did not succeed left at the target goes after it, so only
// a complete result carries the target's name.
bool ConvertInto(const std::wstring& source, const std::wstring& target, TargetFolder folder, std::wstring& reason,
                 const std::function<bool(std::wstring&)>& run) {
    reason.clear();
    // Checked before any delete, since deleting the target would then delete the source.
    if (IsSameExistingFile(source, target)) {
        reason = L"the target is the source file: " + target;
        return false;
    }
    DeleteFileIfExists(target);
    // Only TargetFolder::Create makes the folder; with Existing a missing folder is left for the
    // run to fail on.
    if (folder == TargetFolder::Create && !CreateTargetFolder(target)) {
        reason = L"cannot create the folder of " + target;
        return false;
    }
    if (run(reason))
        return true;
    DeleteFileIfExists(target);
    return false;
}

// Raw PCM must hold at least one whole sample to give an audio file.
bool PcmHoldsAudio(const std::wstring& path, std::wstring& reason) {
    struct stat info {};
    // A missing or unreadable source is for the converter to report.
    if (stat(PathToSystem(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size >= 2)
        return true;
    reason = L"the PCM file holds no audio: " + path;
    return false;
}

}  // namespace

void SetMediaProgramFolder(const std::wstring& folder) {
    std::lock_guard lock(s_folderMutex);
    s_programFolder = folder;
}

std::wstring GetMediaProgramFolder() {
    {
        std::lock_guard lock(s_folderMutex);
        // A folder set through SetMediaProgramFolder wins; the lock is released before GetExeDir
        // is asked.
        if (!s_programFolder.empty())
            return s_programFolder;
    }
    const std::wstring folder = GetExeDir();
    // With no known executable folder, the current folder "." is used.
    return folder.empty() ? L"." : folder;
}

bool RunExeWait(const std::wstring& program, const std::vector<std::wstring>& args, const StopCondition& stop) {
    std::wstring reason;
    return RunExeWait(program, args, stop, reason);
}

bool RunExeWait(const std::wstring& program, const std::vector<std::wstring>& args, const StopCondition& stop,
                std::wstring& reason) {
    reason.clear();
    const std::wstring name = ProgramName(program);
    CChildProcess child;
    // The output is kept so a failed run can report its last line.
    child.SetKeepOutput(true);
    const int started = child.Create(program, args, ChildShow::Hidden);
    if (started != CChildProcess::kStarted) {
        reason = StartFailure(name, started, child.GetStartError());
        return false;
    }
    int exitCode = -1;
    // With a stop condition the wait can also end the child; without one the child is waited for
    // until it ends.
    const bool ended = stop ? child.WaitOrStop(stop, exitCode) : child.Wait(true, exitCode);
    // A stopped child counts as a failure even when the wait returned.
    if (child.WasStopped()) {
        reason = name + L" was stopped";
        return false;
    }
    if (!ended) {
        reason = name + L" could not be waited for";
        return false;
    }
    // Success needs exit code 0 and no ending signal.
    if (exitCode != 0 || child.GetEndSignal() != 0) {
        reason = EndFailure(name, exitCode, child.GetEndSignal(), child.GetLastOutputLine());
        return false;
    }
    return true;
}

std::vector<std::wstring> BuildToPcmArgs(const std::wstring& source, const std::wstring& target, double volume) {
    std::vector<std::wstring> args = ReadingArgs({}, source);
    // The raw output is 16-bit little-endian mono at 16 kHz, with no header.
    args.insert(args.end(), {L"-acodec", L"pcm_s16le", L"-f", L"s16le", L"-ac", L"1", L"-ar", L"16000"});
    // A volume of 0 adds no filter; 2 adds "volume = 2.000000".
    if (volume != 0)
        args.insert(args.end(), {L"-filter:a", L"volume = " + FixedSix(volume)});
    args.push_back(FileArg(target));
    return args;
}

std::vector<std::wstring> BuildPcmToAudioArgs(const std::wstring& sourcePcm, const std::wstring& target) {
    // The input options describe the headerless raw PCM: 16-bit big-endian mono at 16 kHz.
    std::vector<std::wstring> args =
        ReadingArgs({L"-f", L"s16be", L"-ac", L"1", L"-ar", L"16000", L"-acodec", L"pcm_s16le"}, sourcePcm);
    std::wstring extension = GetFileExt(target);
    StrLowerAscii(extension);
    // The extension is lowered first, so "AMR" matches too; an AMR target is resampled to 8 kHz at
    // 12.2 kbit/s, any other target gets two channels.
    if (extension == L"amr") {
        args.insert(args.end(), {L"-ar", L"8000", L"-ab", L"12.2k"});
    } else {
        args.insert(args.end(), {L"-ac", L"2"});
    }
    args.push_back(FileArg(target));
    return args;
}

std::vector<std::wstring> BuildConvertArgs(const std::wstring& source, const std::wstring& target) {
    // With no output options ffmpeg picks the format and codecs from the target's name.
    std::vector<std::wstring> args = ReadingArgs({}, source);
    args.push_back(FileArg(target));
    return args;
}

bool ConvertToPcm(const std::wstring& source, const std::wstring& target, double volume, const StopCondition& stop) {
    std::wstring reason;
    return ConvertToPcm(source, target, volume, stop, reason);
}

bool ConvertToPcm(const std::wstring& source, const std::wstring& target, double volume, const StopCondition& stop,
                  std::wstring& reason) {
    return ConvertInto(source, target, TargetFolder::Existing, reason,
                       [&](std::wstring& why) { return RunFfmpeg(BuildToPcmArgs(source, target, volume), stop, why); });
}

bool ConvertPcmToAudio(const std::wstring& sourcePcm, const std::wstring& target, const StopCondition& stop) {
    std::wstring reason;
    return ConvertPcmToAudio(sourcePcm, target, stop, reason);
}

bool ConvertPcmToAudio(const std::wstring& sourcePcm, const std::wstring& target, const StopCondition& stop,
                       std::wstring& reason) {
    return ConvertInto(sourcePcm, target, TargetFolder::Existing, reason, [&](std::wstring& why) {
        // The size check runs inside the run step, so an empty PCM still has any stale target
        // deleted first.
        return PcmHoldsAudio(sourcePcm, why) && RunFfmpeg(BuildPcmToAudioArgs(sourcePcm, target), stop, why);
    });
}

bool ConvertDocument(const std::wstring& source, const std::wstring& target, const StopCondition& stop) {
    std::wstring reason;
    return ConvertDocument(source, target, stop, reason);
}

bool ConvertDocument(const std::wstring& source, const std::wstring& target, const StopCondition& stop,
                     std::wstring& reason) {
    // The comparison is exact, so only a lower-case "txt" counts as text.
    const bool sourceIsText = GetFileExt(source) == L"txt";
    const bool targetIsText = GetFileExt(target) == L"txt";
    if (sourceIsText && targetIsText) {
        // The check runs before ConvertInto, which would delete the target first.
        if (GetFileSizeByName(source) < 0) {
            reason = L"no source file " + source;  // the target stays as it was
            return false;
        }
        return ConvertInto(source, target, TargetFolder::Existing, reason, [&](std::wstring& why) {
            std::error_code ec;
            // With an error code, copy_file reports failure through ec instead of throwing; the
            // target has already been deleted, so it is not there to clash.
            if (std::filesystem::copy_file(Unicode2Utf8(source), Unicode2Utf8(target), ec))
                return true;
            why = L"cannot copy " + source + L" to " + target + L": " + Utf82Unicode(ec.message());
            return false;
        });
    }
    // A .doc source with a .txt target gives "CWord2Txt", and .txt to .doc gives "CTxt2Word".
    const std::wstring mode = std::wstring(sourceIsText ? L"CTxt" : L"CWord") + (targetIsText ? L"2Txt" : L"2Word");
    return ConvertInto(source, target, TargetFolder::Existing, reason, [&](std::wstring& why) {
        if (!RunExeWait(ProgramPath(kDocumentConverter), {mode, source, target}, stop, why))
            return false;
        // An exit code of 0 is not enough: the target must also exist afterwards.
        if (GetFileSizeByName(target) >= 0)
            return true;
        why = std::wstring(kDocumentConverter) + L" wrote no target " + target;
        return false;
    });
}

std::int64_t GetMediaDuration(const std::wstring& path) {
    // Opened as a local file only: a "path" naming a URL or a playlist of URLs opens nothing.
    FfInputPtr input = FfOpenInput(Unicode2Utf8(path), nullptr, nullptr);
    if (!input)
        return 0;
    if (FfFindStreamInfo(input.get()) < 0)
        return 0;
    // The duration is the whole container's, but a file with no audio stream gives the negative
    // FFmpeg error from av_find_best_stream instead of 0.
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return stream;
    // Unknown or non-positive durations give 0.
    if (input->duration == AV_NOPTS_VALUE || input->duration <= 0)
        return 0;
    // Whole seconds, truncated: 125,600,000 microseconds give 125.
    return input->duration / AV_TIME_BASE;
}

std::wstring FormatHms(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    // Values below 10 get a leading zero; hours above 99 take more digits, so 360000 gives
    // "100:00:00".
    auto field = [](std::int64_t value) { return value > 9 ? std::to_wstring(value) : L"0" + std::to_wstring(value); };
    // 3725 seconds give "01:02:05".
    return field(seconds / 3600) + L":" + field(seconds % 3600 / 60) + L":" + field(seconds % 3600 % 60);
}

bool ConvertAudioToPcm(const std::wstring& source, const std::wstring& target, const StopCondition& stop) {
    std::wstring reason;
    return ConvertAudioToPcm(source, target, stop, reason);
}

bool ConvertAudioToPcm(const std::wstring& source, const std::wstring& target, const StopCondition& stop,
                       std::wstring& reason) {
    // The same run as ConvertToPcm with no volume change, but the target folder is created when
    // missing.
    return ConvertInto(source, target, TargetFolder::Create, reason,
                       [&](std::wstring& why) { return RunFfmpeg(BuildToPcmArgs(source, target, 0), stop, why); });
}

bool ConvertMediaFile(const std::wstring& source, const std::wstring& target, const StopCondition& stop) {
    std::wstring reason;
    return ConvertMediaFile(source, target, stop, reason);
}

bool ConvertMediaFile(const std::wstring& source, const std::wstring& target, const StopCondition& stop,
                      std::wstring& reason) {
    return ConvertInto(source, target, TargetFolder::Create, reason,
                       [&](std::wstring& why) { return RunFfmpeg(BuildConvertArgs(source, target), stop, why); });
}
