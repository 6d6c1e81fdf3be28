#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Helpers of the engine's worker tests: files and PCM work-format audio.

// Whether anything exists at path.
bool Exists(const std::string& path);

// The 16-bit little-endian samples of raw PCM bytes.
std::vector<int16_t> Samples(const std::string& bytes);
// A 16 kHz mono WAV file with a tone.
void WriteToneWav(const std::string& path, double seconds, double frequency, int amplitude);
// Text in another encoding with glibc's iconv (not the program's converters).
std::string Encode(const std::wstring& text, const char* encoding);
// Root mean square of (mix - voice) over samples [from, to).
double ResidualRms(const std::vector<int16_t>& mix, const std::vector<int16_t>& voice, size_t from, size_t to);
