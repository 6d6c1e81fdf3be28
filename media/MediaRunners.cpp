#include "media/MediaRunners.h"

#include <charconv>
#include <cstdio>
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

namespace {

constexpr wchar_t kFfmpeg[] = L"ffmpeg";
constexpr wchar_t kDocumentConverter[] = L"build_3party";
constexpr wchar_t kFilePrefix[] = L"file:";

std::mutex s_folderMutex;
std::wstring s_programFolder;  // guarded by s_folderMutex; empty: the executable's folder

std::wstring FileArg(const std::wstring& path) {
    return kFilePrefix + path;
}

std::wstring ProgramPath(const wchar_t* name) {
    return GetMediaProgramFolder() + L"/" + name;
}

// "%f" of the C locale, whatever the process locale is.
std::wstring FixedSix(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::wstring(text, result.ptr);
}

// The start of every ffmpeg argument vector: overwrite, the input options, and
// the source read as a local file only.
std::vector<std::wstring> ReadingArgs(std::initializer_list<const wchar_t*> inputOptions,
                                      const std::wstring& source) {
    std::vector<std::wstring> args = {L"-y"};
    args.insert(args.end(), inputOptions.begin(), inputOptions.end());
    args.insert(args.end(), {L"-protocol_whitelist", L"file", L"-i", FileArg(source)});
    return args;
}

bool RunFfmpeg(const std::vector<std::wstring>& args, const StopCondition& stop) {
    return RunExeWait(ProgramPath(kFfmpeg), args, stop);
}

bool CreateTargetFolder(const std::wstring& target) {
    const std::wstring folder = GetFileDir(target, false);
    return folder.empty() || CreateFolderPath(folder);
}

}  // namespace

void SetMediaProgramFolder(const std::wstring& folder) {
    std::lock_guard lock(s_folderMutex);
    s_programFolder = folder;
}

std::wstring GetMediaProgramFolder() {
    {
        std::lock_guard lock(s_folderMutex);
        if (!s_programFolder.empty()) return s_programFolder;
    }
    const std::wstring folder = GetExeDir();
    return folder.empty() ? L"." : folder;
}

bool RunExeWait(const std::wstring& program, const std::vector<std::wstring>& args,
                const StopCondition& stop) {
    CChildProcess child;
    const int started = child.Create(program, args, ChildShow::Hidden);
    if (started != CChildProcess::kStarted) {
        std::printf("CreateProcess failed (%d).\n", started);
        return false;
    }
    int exitCode = -1;
    const bool ended = stop ? child.WaitOrStop(stop, exitCode) : child.Wait(true, exitCode);
    return ended && !child.WasStopped() && exitCode == 0;
}

std::vector<std::wstring> BuildToPcmArgs(const std::wstring& source, const std::wstring& target,
                                         double volume) {
    std::vector<std::wstring> args = ReadingArgs({}, source);
    args.insert(args.end(), {L"-acodec", L"pcm_s16le", L"-f", L"s16le", L"-ac", L"1", L"-ar", L"16000"});
    if (volume != 0) args.insert(args.end(), {L"-filter:a", L"volume = " + FixedSix(volume)});
    args.push_back(FileArg(target));
    return args;
}

std::vector<std::wstring> BuildPcmToAudioArgs(const std::wstring& sourcePcm, const std::wstring& target) {
    std::vector<std::wstring> args =
        ReadingArgs({L"-f", L"s16be", L"-ac", L"1", L"-ar", L"16000", L"-acodec", L"pcm_s16le"}, sourcePcm);
    std::wstring extension = GetFileExt(target);
    StrLowerAscii(extension);
    if (extension == L"amr") {
        args.insert(args.end(), {L"-ar", L"8000", L"-ab", L"12.2k"});
    } else {
        args.insert(args.end(), {L"-ac", L"2"});
    }
    args.push_back(FileArg(target));
    return args;
}

std::vector<std::wstring> BuildConvertArgs(const std::wstring& source, const std::wstring& target) {
    std::vector<std::wstring> args = ReadingArgs({}, source);
    args.push_back(FileArg(target));
    return args;
}

bool ConvertToPcm(const std::wstring& source, const std::wstring& target, double volume,
                  const StopCondition& stop) {
    DeleteFileIfExists(target);
    return RunFfmpeg(BuildToPcmArgs(source, target, volume), stop);
}

bool ConvertPcmToAudio(const std::wstring& sourcePcm, const std::wstring& target, const StopCondition& stop) {
    DeleteFileIfExists(target);
    const bool ok = RunFfmpeg(BuildPcmToAudioArgs(sourcePcm, target), stop);
    if (!ok) DeleteFileIfExists(target);
    return ok;
}

bool ConvertDocument(const std::wstring& source, const std::wstring& target, const StopCondition& stop) {
    const bool sourceIsText = GetFileExt(source) == L"txt";
    const bool targetIsText = GetFileExt(target) == L"txt";
    if (sourceIsText && targetIsText) {
        std::error_code ec;
        return std::filesystem::copy_file(Unicode2Utf8(source), Unicode2Utf8(target),
                                          std::filesystem::copy_options::overwrite_existing, ec);
    }
    const std::wstring mode =
        std::wstring(sourceIsText ? L"CTxt" : L"CWord") + (targetIsText ? L"2Txt" : L"2Word");
    DeleteFileIfExists(target);
    if (!RunExeWait(ProgramPath(kDocumentConverter), {mode, source, target}, stop)) return false;
    return GetFileSizeByName(target) >= 0;
}

std::int64_t GetMediaDuration(const std::wstring& path) {
    // Opened as a local file only: a "path" naming a URL or a playlist of URLs opens nothing.
    FfInputPtr input = FfOpenInput(Unicode2Utf8(path), nullptr, nullptr);
    if (!input) return 0;
    if (FfFindStreamInfo(input.get()) < 0) return 0;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return stream;
    if (input->duration == AV_NOPTS_VALUE || input->duration <= 0) return 0;
    return input->duration / AV_TIME_BASE;
}

std::wstring FormatHms(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    auto field = [](std::int64_t value) {
        return value > 9 ? std::to_wstring(value) : L"0" + std::to_wstring(value);
    };
    return field(seconds / 3600) + L":" + field(seconds % 3600 / 60) + L":" + field(seconds % 3600 % 60);
}

bool ConvertAudioToPcm(const std::wstring& source, const std::wstring& target, const StopCondition& stop) {
    DeleteFileIfExists(target);
    if (!CreateTargetFolder(target)) return false;
    return RunFfmpeg(BuildToPcmArgs(source, target, 0), stop);
}

bool ConvertMediaFile(const std::wstring& source, const std::wstring& target, const StopCondition& stop) {
    DeleteFileIfExists(target);
    if (!CreateTargetFolder(target)) return false;
    return RunFfmpeg(BuildConvertArgs(source, target), stop);
}
