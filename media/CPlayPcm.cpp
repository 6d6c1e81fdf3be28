#include "media/CPlayPcm.h"

#include <cstring>

#include <portaudio.h>

#include "foundation/FileHandle.h"
#include "foundation/OutputFiles.h"
#include "media/PcmMix.h"

namespace {

// Runs on PortAudio's audio thread: copies, never allocates or blocks.
int OnStreamCallback(const void* /*input*/, void* output, unsigned long frameCount,
                     const PaStreamCallbackTimeInfo* /*timeInfo*/, PaStreamCallbackFlags /*statusFlags*/,
                     void* userData) {
    auto* state = static_cast<CPlayPcm::PlaybackState*>(userData);
    auto* out = static_cast<std::int16_t*>(output);
    const std::size_t remaining = state->samples.size() - state->position;
    if (remaining >= frameCount) {
        std::memcpy(out, state->samples.data() + state->position, frameCount * sizeof(std::int16_t));
        state->position += frameCount;
        return paContinue;
    }
    std::memcpy(out, state->samples.data() + state->position, remaining * sizeof(std::int16_t));
    std::memset(out + remaining, 0, (frameCount - remaining) * sizeof(std::int16_t));
    state->position += remaining;
    state->finished.store(1);
    return paComplete;
}

// The default device's parameters for the work files; false when there is no default device.
bool DefaultOutput(PaStreamParameters* params) {
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice)
        return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info)
        return false;
    *params = PaStreamParameters{};
    params->device = device;
    params->channelCount = 1;
    params->sampleFormat = paInt16;
    params->suggestedLatency = info->defaultLowOutputLatency;
    params->hostApiSpecificStreamInfo = nullptr;
    return true;
}

}  // namespace

CPlayPcm::CPlayPcm() : m_state(std::make_unique<PlaybackState>()) {}

CPlayPcm::~CPlayPcm() {
    Stop();
    Close();
}

bool CPlayPcm::HasOutputDevice() {
    PaStreamParameters params{};
    // ALSA names a "default" device even where no card stands behind it: the format check opens it.
    return DefaultOutput(&params) && Pa_IsFormatSupported(nullptr, &params, kPcmSampleRate) == paFormatIsSupported;
}

bool CPlayPcm::Play(const std::wstring& path) {
    // The callback must be gone before its state changes.
    Stop();
    Close();
    m_state->finished.store(0);

    PaStreamParameters params{};
    if (!DefaultOutput(&params))
        return false;

    std::vector<std::int16_t> samples;
    if (!LoadPcmFile(path, samples))
        return false;
    m_state->samples = std::move(samples);
    m_state->position = 0;

    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &params, kPcmSampleRate, paFramesPerBufferUnspecified, paClipOff,
                      OnStreamCallback, m_state.get()) != paNoError) {
        return false;
    }
    m_stream.reset(stream);
    if (Pa_StartStream(stream) != paNoError) {
        Close();
        return false;
    }
    return true;
}

void CPlayPcm::Stop() {
    if (m_stream && Pa_IsStreamStopped(m_stream.get()) == 0)
        Pa_StopStream(m_stream.get());
}

void CPlayPcm::Close() { m_stream.reset(); }

bool CPlayPcm::IsActive() const { return m_stream && Pa_IsStreamActive(m_stream.get()) > 0; }

bool CPlayPcm::IsFinished() const { return m_state->finished.load() != 0; }

void CPlayPcm::SetFinished(int value) { m_state->finished.store(value); }

bool CPlayPcm::LoadPcmFile(const std::wstring& path, std::vector<std::int16_t>& samples) {
    samples.clear();
    UniqueFile file = OpenFile(path, "rb");
    if (!file)
        return false;
    // The size only sizes the buffer: a file that grows meanwhile is read no
    // further than that, one that shrinks gives what is there.
    samples.resize(static_cast<std::size_t>(GetFileSizeByPath(path) / 2));
    std::size_t got = 0;
    while (got < samples.size()) {
        std::size_t n = std::fread(samples.data() + got, sizeof(std::int16_t), samples.size() - got, file.get());
        if (n == 0)
            break;
        got += n;
    }
    samples.resize(got);
    return true;
}
