#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/UniquePaStream.h"

// Plays a PCM work file (16000 Hz, 16-bit little-endian, mono) on the default
// output device through PortAudio, which the caller has initialised.
//
// Threads: Play, Stop, Close and the destructor belong to the owner's thread;
// PortAudio's audio thread runs the stream callback, which only advances the
// position and sets the finished flag. IsFinished may be polled from any thread.
// Ownership: the player owns its stream and the samples it plays.
// Failures: Play returns false when nothing will play (no output device, an
// unreadable file, a stream that does not open or start); the finished flag
// then stays clear, so a caller must not wait for it.
class CPlayPcm {
public:
    CPlayPcm();
    ~CPlayPcm();
    CPlayPcm(const CPlayPcm&) = delete;
    CPlayPcm& operator=(const CPlayPcm&) = delete;

    // Stops and closes a running preview, loads the file and starts playing it.
    bool Play(const std::wstring& path);
    void Stop();
    // Closes the stream; the player forgets it, so Close twice is harmless.
    void Close();
    bool IsActive() const;
    // True once the stream has delivered its last sample; cleared by Play.
    bool IsFinished() const;
    void SetFinished(int value);

    // Whether the default output device exists and takes the work files' format (PortAudio
    // initialised, the device there and willing to open); false without PortAudio.
    static bool HasOutputDevice();

    // The whole file as 16-bit samples; a last odd byte is ignored. Empty when
    // the file cannot be read.
    static bool LoadPcmFile(const std::wstring& path, std::vector<std::int16_t>& samples);

    struct PlaybackState {
        std::vector<std::int16_t> samples;
        std::size_t position = 0;  // samples already delivered
        std::atomic<int> finished{0};
    };

private:
    // Declared after the state its callback reads, so the stream goes first.
    std::unique_ptr<PlaybackState> m_state;
    UniquePaStream m_stream;
};
