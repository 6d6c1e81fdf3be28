#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The PCM work format and the background-music mixers.
//
// Every synthesised voice, decoded music track and preview is raw PCM without
// a header: 16000 samples per second, signed 16-bit little-endian, one channel.
// The file mixers walk the voice in blocks of kPcmMixBlockBytes and mix the
// music under each block, optionally lowering the music where the voice block
// carries sound (ducking). The output is always exactly as long as the voice.
// All functions are stateless and may run on any thread; memory use does not
// depend on the length of the inputs.

inline constexpr int kPcmSampleRate = 16000;             // samples per second
inline constexpr int kPcmBytesPerSecond = 32000;         // bytes per second
inline constexpr std::size_t kPcmMixBlockBytes = 12800;  // 0.4 s
inline constexpr double kPcmDuckingFactor = 0.2;         // music gain under speech

// Both file mixers write the mix to a new file beside the output and rename it
// over the output only when it is complete: on failure the output path holds
// what it held before (nothing, when it did not exist), and no file the call did
// not create is ever deleted. An output that is one of the inputs (the same
// file, whatever its spelling) is refused before anything is written.

// The music is played once from the start of the voice; after it ends the voice
// goes on alone. True on success.
bool MixPcmFile(const std::wstring& voicePath, const std::wstring& musicPath, const std::wstring& outputPath,
                bool ducking);

// The music repeats from its start for as long as the voice lasts, or is cut
// where the voice ends. An empty music file fails. True on success.
bool MixPcmFileLoop(const std::wstring& voicePath, const std::wstring& musicPath, const std::wstring& outputPath,
                    bool ducking);

// Sums sample i of every buffer into output[i] for byteLength / 2 samples with
// an adaptive gain: an overflow clamps the sample and lowers the gain so that
// the sum just fits; the gain then recovers towards 1 by 1/32 of the distance
// per sample. The output may be one of the inputs.
void MixPcmStreams(const std::int16_t* const* buffers, int count, std::int16_t* output, std::size_t byteLength);

// MixPcmStreams of the music and the voice, written into the voice.
void MixPcmPair(const std::int16_t* music, std::int16_t* voice, std::size_t byteLength);

// Multiplies every whole sample by factor, repetitions times, truncating and
// clamping to the 16-bit range each time.
void ScalePcm(std::int16_t* samples, std::size_t byteLength, int repetitions, double factor);

// True when the mean absolute amplitude of the block is at least 1 dB above one
// step (about 1.12). A block shorter than one sample is silent.
bool PcmHasSound(const std::int16_t* samples, std::size_t byteLength);
