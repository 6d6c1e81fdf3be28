#include "media/AudioLibraryMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "platform/win/DebugSwitch.h"

namespace {

// alsa-lib's snd_lib_error_handler_t and its setter; a null handler restores the library's own.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);
// libjack's message setters; the library has no call that restores its own printer.
using JackMessageFunction = void (*)(const char* message);
using JackSetMessageFunction = void (*)(JackMessageFunction function);

void SilentAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void SilentJackMessage(const char*) {}
void PrintedJackMessage(const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
}

// The libraries come in with PortAudio: they are looked up, not linked, so that the program does
// not depend on them beyond what PortAudio already does.
template <typename Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void QuietAudioLibraryMessages() {
    const bool wanted = platform::DebugOutputWanted();
    if (const auto setAlsa = Lookup<AlsaSetErrorHandler>("snd_lib_error_set_handler"))
        setAlsa(wanted ? nullptr : &SilentAlsaMessage);
    const JackMessageFunction jack = wanted ? &PrintedJackMessage : &SilentJackMessage;
    if (const auto setJackError = Lookup<JackSetMessageFunction>("jack_set_error_function"))
        setJackError(jack);
    if (const auto setJackInfo = Lookup<JackSetMessageFunction>("jack_set_info_function"))
        setJackInfo(jack);
}
