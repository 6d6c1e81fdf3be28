// ffmpeg: the converter the program starts for every raw PCM conversion.
//
// An AMR target ("*.amr") is produced here, because the system's ffmpeg has no
// AMR-NB encoder: the input is decoded, resampled to 8000 Hz mono and encoded
// at 12.2 kbit/s. Every other command runs the system's ffmpeg with the same
// arguments. The arguments accepted for AMR are the ffmpeg options the
// program's runners pass: -y, the input options -f, -ac, -ar, -acodec and
// -protocol_whitelist before -i, and the output options -ar 8000, -ac 1 and
// -ab 12.2k before the target.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "foundation/GeneralHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/StrConvert.h"
#include "tools/ffmpeg/CAmrTranscoder.h"

namespace {

constexpr char kSystemFfmpeg[] = "/usr/bin/ffmpeg";
constexpr std::string_view kFilePrefix = "file:";

// The rule the runners choose the AMR output options by.
bool IsAmrTarget(const std::string& path) {
    std::wstring extension = GetFileExt(Utf82Unicode(path));
    StrLowerAscii(extension);
    return extension == L"amr";
}

std::string StripFilePrefix(std::string_view url) {
    if (url.substr(0, kFilePrefix.size()) == kFilePrefix)
        url.remove_prefix(kFilePrefix.size());
    return std::string(url);
}

int Usage(const std::string& text) {
    std::fprintf(stderr, "ffmpeg: %s\n", text.c_str());
    return 1;
}

bool ParseInt(const std::string& text, int& value) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || v <= 0 || v > 1000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The output options that only restate what the AMR encoder does anyway.
bool IsAmrOutputOption(const std::string& option, const std::string& value) {
    if (option == "-ar")
        return value == "8000";
    if (option == "-ac")
        return value == "1";
    if (option == "-ab" || option == "-b:a")
        return value == "12.2k" || value == "12200";
    return false;
}

int RunAmr(const std::vector<std::string>& args) {
    CAmrTranscoder::Input input;
    bool overwrite = false;
    bool haveInput = false;
    const std::size_t last = args.size() - 1;  // the target
    for (std::size_t i = 0; i < last; ++i) {
        const std::string& option = args[i];
        if (option == "-y") {
            overwrite = true;
            continue;
        }
        if (i + 1 >= last)
            return Usage("option " + option + " needs a value");
        const std::string& value = args[++i];
        if (!haveInput) {
            if (option == "-f") {
                input.format = value;
            } else if (option == "-acodec" || option == "-c:a") {
                input.decoder = value;
            } else if (option == "-ar") {
                if (!ParseInt(value, input.sampleRate))
                    return Usage("bad sample rate " + value);
            } else if (option == "-ac") {
                if (!ParseInt(value, input.channels))
                    return Usage("bad channel count " + value);
            } else if (option == "-protocol_whitelist") {
                // Local files only, whatever is asked.
            } else if (option == "-i") {
                input.path = StripFilePrefix(value);
                haveInput = true;
            } else {
                return Usage("unsupported input option " + option + " for an AMR target");
            }
        } else if (!IsAmrOutputOption(option, value)) {
            return Usage("unsupported output option " + option + " " + value + " for an AMR target");
        }
    }
    if (!haveInput)
        return Usage("no input");

    av_log_set_level(AV_LOG_ERROR);
    CAmrTranscoder transcoder;
    if (!transcoder.Run(input, StripFilePrefix(args[last]), overwrite)) {
        return Usage(transcoder.GetError());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && IsAmrTarget(args.back()))
        return RunAmr(args);

    std::vector<char*> systemArgv;
    systemArgv.push_back(const_cast<char*>(kSystemFfmpeg));
    for (int i = 1; i < argc; ++i)
        systemArgv.push_back(argv[i]);
    systemArgv.push_back(nullptr);
    ::execv(kSystemFfmpeg, systemArgv.data());
    std::perror(
        "ffmpeg: cannot run "
        "/usr/bin/ffmpeg");
    return 127;
}
