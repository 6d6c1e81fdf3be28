#include "media/AudioLibraryMessages.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <portaudio.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "tests/media/MediaTestUtil.h"
#include "tests/support/CScopedEnv.h"

namespace {

// What the process writes to standard error while the object lives (the descriptor itself, so
// that the libraries' own writes are caught).
class CCapturedStandardError {
public:
    explicit CCapturedStandardError(const std::string& file) : m_file(file) {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CCapturedStandardError() { Restore(); }
    std::string Text() {
        Restore();
        return ReadBytes(m_file);
    }

private:
    void Restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    std::string m_file;
    int m_saved = -1;
};

// The calls of alsa-lib and libjack that complain on standard error: a device that does not exist,
// a JACK server that does not run. Both libraries come in with PortAudio.
void OpenMissingAlsaDevice() {
    using Open = int (*)(void** pcm, const char* name, int stream, int mode);
    using Close = int (*)(void* pcm);
    const auto open = reinterpret_cast<Open>(::dlsym(RTLD_DEFAULT, "snd_pcm_open"));
    ASSERT_NE(open, nullptr);
    void* pcm = nullptr;
    ASSERT_LT(open(&pcm, "tvc_no_such_device", 0, 0), 0);
    if (pcm != nullptr)
        reinterpret_cast<Close>(::dlsym(RTLD_DEFAULT, "snd_pcm_close"))(pcm);
}

void ConnectToMissingJackServer() {
    using Open = void* (*)(const char* name, int options, int* status, ...);
    using Close = int (*)(void* client);
    const auto open = reinterpret_cast<Open>(::dlsym(RTLD_DEFAULT, "jack_client_open"));
    ASSERT_NE(open, nullptr);
    int status = 0;
    const int noStartServer = 0x01;
    void* client = open("tvc_test", noStartServer, &status);
    if (client != nullptr)
        reinterpret_cast<Close>(::dlsym(RTLD_DEFAULT, "jack_client_close"))(client);
    ASSERT_EQ(client, nullptr) << "a JACK server runs on this machine";
}

// The program's name as libc keeps it for the process (program_invocation_short_name, which the JACK
// plugin names its clients after), set while the object lives.
class CScopedProgramName {
public:
    explicit CScopedProgramName(std::string name) : m_name(std::move(name)), m_saved(program_invocation_short_name) {
        program_invocation_short_name = m_name.data();
    }
    ~CScopedProgramName() { program_invocation_short_name = m_saved; }
    CScopedProgramName(const CScopedProgramName&) = delete;
    CScopedProgramName& operator=(const CScopedProgramName&) = delete;

private:
    std::string m_name;
    char* m_saved;
};

// JACK devices as alsa-plugins' own configuration and a user's may define them. None reaches a
// server (the fixture names one that does not run), and the configuration has no sound card.
constexpr char kJackPorts[] = "playback_ports { 0 tvc:playback_1 }\n  capture_ports { 0 tvc:capture_1 }\n";

class AudioLibraryMessagesTest : public testing::Test {
protected:
    void SetUp() override {
        // The program links PortAudio, which brings both libraries; a test program linked with
        // --as-needed may not, so it loads them the same way.
        m_portAudio = ::dlopen("libportaudio.so.2", RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(m_portAudio, nullptr) << ::dlerror();
        // alsa-lib's configuration as a new process has it: not loaded yet. An earlier test's stays
        // loaded otherwise, and PortAudio probes a loaded one without looking at its files again.
        using FreeGlobal = int (*)();
        const auto freeGlobal = reinterpret_cast<FreeGlobal>(::dlsym(RTLD_DEFAULT, "snd_config_update_free_global"));
        ASSERT_NE(freeGlobal, nullptr);
        freeGlobal();
        WriteBytes(m_dir.File("asound.conf"), "pcm.null {\n  type null\n}\n");
    }
    void TearDown() override {
        if (m_portAudio != nullptr)
            ::dlclose(m_portAudio);
    }
    std::string StandardErrorOfBothLibraries() {
        CCapturedStandardError captured(m_dir.File("stderr.txt"));
        OpenMissingAlsaDevice();
        ConnectToMissingJackServer();
        return captured.Text();
    }

    // What the program's start writes to standard error: the quieting, then PortAudio's probe of the
    // devices.
    std::string StandardErrorOfTheProbe() {
        CCapturedStandardError captured(m_dir.File("stderr.txt"));
        QuietAudioLibraryMessages();
        const PaError started = Pa_Initialize();
        if (started == paNoError)
            Pa_Terminate();
        std::string text = captured.Text();
        EXPECT_EQ(started, paNoError) << Pa_GetErrorText(started);
        return text;
    }

    void* m_portAudio = nullptr;
    CTempFolder m_dir;
    CScopedEnv m_alsa{"ALSA_CONFIG_PATH", m_dir.File("asound.conf")};
    CScopedEnv m_jackServer{"JACK_DEFAULT_SERVER", "tvc_no_such_server"};
};

TEST_F(AudioLibraryMessagesTest, TheSoundLibrariesSayNothingOnTheTerminalUnlessDebugOutputIsAsked) {
    struct Row {
        std::optional<std::string> debug;
        bool printed;
    };
    // The debug rows come first and last: quieting is undone when the user asks again.
    const Row rows[] = {{"1", true}, {std::nullopt, false}, {"0", false}, {"1", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.debug.value_or("(unset)"));
        CScopedEnv debug("TVC_DEBUG", row.debug);
        QuietAudioLibraryMessages();
        const std::string text = StandardErrorOfBothLibraries();
        if (row.printed) {
            EXPECT_NE(text.find("tvc_no_such_device"), std::string::npos) << text;
            EXPECT_NE(text.find("server"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "");
        }
    }
}

TEST_F(AudioLibraryMessagesTest, TheJackPluginSaysNothingWhilePortAudioProbesUnlessDebugOutputIsAsked) {
    // The plugin names its client "<program>.<P|C>.<pid>.<count>" in 31 bytes and prints to standard
    // error when that does not fit; this name never fits, whatever the process id.
    CScopedProgramName program("TarvoTextVoiceConverter-under-test");
    const std::string ports = kJackPorts;
    struct Device {
        const char* what;
        std::string conf;
    };
    const Device devices[] = {
        {"unnamed", "pcm.tvc_jack {\n  type jack\n  " + ports + "}\n"},
        {"named beyond the plugin's length",
         "pcm.tvc_jack {\n  type jack\n  name \"tvc-a-client-name-longer-than-the-plugin-keeps\"\n  " + ports + "}\n"},
        {"inside another device",
         "pcm.tvc_plug {\n  type plug\n  slave.pcm {\n    type jack\n    " + ports + "  }\n}\n"},
    };
    struct Row {
        std::optional<std::string> debug;
        bool printed;
    };
    // The debug rows come first and last: after Pa_Terminate alsa-lib loads its configuration afresh,
    // and a start with debug output prints again.
    const Row rows[] = {{"1", true}, {std::nullopt, false}, {"0", false}, {"1", true}};
    int index = 0;
    for (const Device& device : devices) {
        SCOPED_TRACE(device.what);
        // A file of its own for each: alsa-lib reloads a changed file by its time to the second.
        const std::string conf = m_dir.File("jack" + std::to_string(++index) + ".conf");
        WriteBytes(conf, device.conf);
        CScopedEnv alsa("ALSA_CONFIG_PATH", conf);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.debug.value_or("(unset)"));
            CScopedEnv debug("TVC_DEBUG", row.debug);
            const std::string text = StandardErrorOfTheProbe();
            if (row.printed)
                EXPECT_NE(text.find("snd_pcm_jack_open: WARNING: JACK client name"), std::string::npos) << text;
            else
                EXPECT_EQ(text, "");
        }
    }
}

}  // namespace
