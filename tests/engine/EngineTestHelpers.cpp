/*
 * Builds and inspects test data for the engine's worker tests: file existence through stat,
 * decoding of 16-bit little-endian PCM, writing a 16 kHz mono tone as a WAV file, the RMS
 * difference of two sample runs, and text encoding through iconv.
 */
#include "tests/engine/EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::vector<int16_t> Samples(const std::string& bytes) {
    // Each sample takes two bytes, low byte first; an odd trailing byte is dropped, so 5 bytes
    // give 2 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

void WriteToneWav(const std::string& path, double seconds, double frequency, int amplitude) {
    // At 16000 samples a second, 0.5 seconds gives 8000 samples and 16000 data bytes.
    const uint32_t count = static_cast<uint32_t>(seconds * 16000);
    std::string data;
    for (uint32_t i = 0; i < count; ++i) {
        const auto value = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / 16000)));
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // A 44-byte header: the RIFF size is 36 plus the data, then PCM format 1, one channel, 16000
    // Hz, 32000 bytes a second (16000 × 2), blocks of 2 bytes and 16 bits a sample.
    std::string wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(16000) +
                      u32(32000) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
    std::ofstream(path, std::ios::binary) << wav;
}

double ResidualRms(const std::vector<int16_t>& mix, const std::vector<int16_t>& voice, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        const double d = double(mix[i]) - double(voice[i]);
        sum += d * d;
    }
    // An empty or reversed range gives 0 instead of dividing by zero; to must not pass the end of
    // either vector.
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

std::string Encode(const std::wstring& text, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "WCHAR_T");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    // Room for four output bytes a character plus slack; the result is then cut to what iconv
    // wrote.
    std::string out(text.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}
