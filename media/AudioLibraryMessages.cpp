#include "media/AudioLibraryMessages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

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

// The JACK device keeps its client name in 32 bytes with the terminator, and warns on standard
// error about any name longer than this.
constexpr std::size_t kJackNameBytes = 31;

// The first `bytes` bytes of the name, not cut inside a UTF-8 sequence.
std::string Shortened(std::string name, std::size_t bytes) {
    if (name.size() <= bytes)
        return name;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

// The JACK device's own default without the direction and the count, which one configuration entry
// for both directions cannot carry; the program's name gives way to the process id.
std::string JackClientName() {
    const char* program = program_invocation_short_name;
    const std::string pid = "." + std::to_string(::getpid());
    return Shortened(program != nullptr && *program != '\0' ? program : "alsa-jack", kJackNameBytes - pid.size()) + pid;
}

// alsa-lib's configuration calls the naming needs; complete or of no use.
struct AlsaConfig {
    decltype(&snd_config_update_ref) updateRef = Lookup<decltype(updateRef)>("snd_config_update_ref");
    decltype(&snd_config_unref) unref = Lookup<decltype(unref)>("snd_config_unref");
    decltype(&snd_config_search) search = Lookup<decltype(search)>("snd_config_search");
    decltype(&snd_config_get_type) getType = Lookup<decltype(getType)>("snd_config_get_type");
    decltype(&snd_config_get_string) getString = Lookup<decltype(getString)>("snd_config_get_string");
    decltype(&snd_config_set_string) setString = Lookup<decltype(setString)>("snd_config_set_string");
    decltype(&snd_config_imake_string) makeString = Lookup<decltype(makeString)>("snd_config_imake_string");
    decltype(&snd_config_add) add = Lookup<decltype(add)>("snd_config_add");
    decltype(&snd_config_delete) deleteNode = Lookup<decltype(deleteNode)>("snd_config_delete");
    decltype(&snd_config_iterator_first) first = Lookup<decltype(first)>("snd_config_iterator_first");
    decltype(&snd_config_iterator_next) next = Lookup<decltype(next)>("snd_config_iterator_next");
    decltype(&snd_config_iterator_end) end = Lookup<decltype(end)>("snd_config_iterator_end");
    decltype(&snd_config_iterator_entry) entry = Lookup<decltype(entry)>("snd_config_iterator_entry");

    bool Complete() const {
        return updateRef && unref && search && getType && getString && setString && makeString && add && deleteNode &&
               first && next && end && entry;
    }
    bool IsJackDevice(snd_config_t* node) const {
        snd_config_t* type = nullptr;
        const char* name = nullptr;
        return search(node, "type", &type) >= 0 && getString(type, &name) >= 0 && std::strcmp(name, "jack") == 0;
    }
    // A name that fits for the device: the configured one shortened, else a new entry.
    void FitClientName(snd_config_t* device) const {
        snd_config_t* name = nullptr;
        if (search(device, "name", &name) >= 0) {
            const char* text = nullptr;
            if (getString(name, &text) >= 0 && std::strlen(text) > kJackNameBytes)
                setString(name, Shortened(text, kJackNameBytes).c_str());
            return;
        }
        if (makeString(&name, "name", JackClientName().c_str()) >= 0 && add(device, name) < 0)
            deleteNode(name);
    }
    // Every JACK device below the node, those inside other devices' definitions too.
    void FitClientNames(snd_config_t* node) const {
        if (getType(node) != SND_CONFIG_TYPE_COMPOUND)
            return;
        if (IsJackDevice(node)) {
            FitClientName(node);
            return;
        }
        for (snd_config_iterator_t i = first(node); i != end(node); i = next(i))
            FitClientNames(entry(i));
    }
};

void FitJackClientNames() {
    const AlsaConfig alsa;
    if (!alsa.Complete())
        return;
    // The global configuration PortAudio then probes: loaded now, kept while its files do not change.
    snd_config_t* top = nullptr;
    if (alsa.updateRef(&top) < 0 || top == nullptr)
        return;
    snd_config_t* devices = nullptr;
    if (alsa.search(top, "pcm", &devices) >= 0)
        alsa.FitClientNames(devices);
    alsa.unref(top);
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
    if (!wanted)
        FitJackClientNames();
}
