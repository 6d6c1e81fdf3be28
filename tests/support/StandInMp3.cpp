/*
 * Walks an MP3 byte string frame by frame. InspectMp3 skips an ID3v2 tag, and ReadHeader decodes
 * each four-byte Layer III header into a FrameHeader whose length moves the walk to the next
 * frame, until the bytes end or an ID3v1 tag closes them. ReadInfoFrame checks the first frame for
 * an Info/Xing tag; that frame is not counted as audio, and it supplies the delay and padding
 * taken off the sample count at the end. A stray byte, a cut-short frame, or a change of rate or
 * channels ends the walk with a problem text.
 */
#include "tests/support/StandInMp3.h"

#include <algorithm>
#include <cstring>

namespace {

// Kilobits per second of Layer III by bit-rate index; MPEG-1 and MPEG-2/2.5.
constexpr int kBitRatesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
// One table serves both MPEG-2 and MPEG-2.5.
constexpr int kBitRatesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1};
constexpr int kRatesV1[3] = {44100, 48000, 32000};

struct FrameHeader {
    int version = 0;  // 1, 2 or 25 (2.5)
    int sampleRate = 0;
    int channels = 0;
    int length = 0;  // bytes, header included
    int samplesPerFrame = 0;
    int sideInfo = 0;  // bytes of side information after the header
};

bool ReadHeader(const unsigned char* p, size_t left, FrameHeader* out) {
    // The frame sync is eleven set bits: all of the first byte and the top three of the second.
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    const int mode = p[3] >> 6;
    if (versionBits == 1 || layerBits != 1 || rateIndex == 3 || bitRateIndex == 0 || bitRateIndex == 15)
        return false;  // reserved version, not Layer III, free format or a bad index
    FrameHeader h;
    // Version bits 3, 2 and 0 mean MPEG-1, MPEG-2 and MPEG-2.5; 1 was refused above.
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.sampleRate = kRatesV1[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    // Mode 3 is single channel; stereo, joint stereo and dual channel all count as 2.
    h.channels = mode == 3 ? 1 : 2;
    const int kbps = (h.version == 1 ? kBitRatesV1 : kBitRatesV2)[bitRateIndex];
    h.samplesPerFrame = h.version == 1 ? 1152 : 576;
    // Worked example: MPEG-1 at 128 kbps and 44100 Hz gives 1152 / 8 = 144, times 128000 =
    // 18432000, divided by 44100 = 417 bytes, or 418 with padding.
    h.length = h.samplesPerFrame / 8 * kbps * 1000 / h.sampleRate + padding;
    h.sideInfo = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    if (h.length < 4 + h.sideInfo)
        return false;
    *out = h;
    return true;
}

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Delay and padding from the LAME tag of an Info/Xing frame; false when it is not one.
bool ReadInfoFrame(const unsigned char* frame, const FrameHeader& h, int* delay, int* padding) {
    // The tag starts right after the side information, for example at byte 36 of an MPEG-1 stereo
    // frame.
    const unsigned char* tag = frame + 4 + h.sideInfo;
    if (std::memcmp(tag, "Info", 4) != 0 && std::memcmp(tag, "Xing", 4) != 0)
        return false;
    const unsigned char* end = frame + h.length;
    const uint32_t flags = BigEndian32(tag + 4);
    const unsigned char* p = tag + 8;
    // Each Xing flag marks an optional field before the LAME data: frame count, byte count, a
    // 100-byte table, and a quality value.
    p += (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // The LAME extension: 9 bytes of encoder name, 12 bytes of settings, then 12 bits of delay
    // and 12 bits of padding.
    if (p + 24 <= end) {
        *delay = (p[21] << 4) | (p[22] >> 4);
        *padding = ((p[22] & 0x0F) << 8) | p[23];
    }
    return true;
}

}  // namespace

CStandInMp3Info InspectMp3(const std::string& bytes) {
    CStandInMp3Info info;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t pos = 0;
    if (bytes.size() >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        // The ID3v2 size is syncsafe, 7 bits per byte: size bytes 00 00 02 01 give 257, so the
        // frames start at 267. Flag 0x10 announces a 10-byte footer.
        const size_t size = (size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | data[9];
        pos = 10 + size + ((data[5] & 0x10) ? 10 : 0);
    }
    int delay = 0, padding = 0;
    bool first = true;
    while (pos < bytes.size()) {
        FrameHeader h;
        if (!ReadHeader(data + pos, bytes.size() - pos, &h)) {
            // An ID3v1 tag may close the file.
            if (bytes.size() - pos == 128 && std::memcmp(data + pos, "TAG", 3) == 0)
                break;
            info.problem = "no frame header at byte " + std::to_string(pos);
            return info;
        }
        // A frame must fit whole in the bytes; otherwise adding its length would step past the
        // end.
        if (pos + static_cast<size_t>(h.length) > bytes.size()) {
            info.problem = "frame cut short at byte " + std::to_string(pos);
            return info;
        }
        // The first frame fixes the shape, and each later frame must match it.
        if (info.sampleRate == 0) {
            info.sampleRate = h.sampleRate;
            info.channels = h.channels;
        } else if (info.sampleRate != h.sampleRate || info.channels != h.channels) {
            info.problem = "frames of different shapes";
            info.sampleRate = info.channels = 0;
            return info;
        }
        // Only the first frame may be an Info frame; a later one is counted as audio.
        if (!(first && ReadInfoFrame(data + pos, h, &delay, &padding))) {
            ++info.frames;
            info.samples += h.samplesPerFrame;
        }
        first = false;
        pos += h.length;
    }
    if (info.frames == 0) {
        info.problem = "no audio frame";
        return info;
    }
    // Ten frames of 1152 samples with delay 576 and padding 1000 give 11520 - 1576 = 9944 samples;
    // the result never goes below 0.
    info.samples = std::max<int64_t>(0, info.samples - delay - padding);
    info.valid = true;
    return info;
}
