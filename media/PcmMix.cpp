/*
 * Mixes a raw PCM voice file with a music file, block by block, into a new file, and holds the
 * sample mixing, scaling and silence test that the block loop uses. MixFiles measures both inputs
 * with OpenSize. For each voice block it fills a music block through ReadMusic, which stops at the
 * music's end or wraps to its start. It lowers the music with ScalePcm where PcmHasSound finds
 * speech, sums the pair into the voice buffer with MixPcmPair and writes that buffer out. Output
 * goes through a PendingOutput, which renames its hidden temporary file over the target only on
 * Commit and removes it on every other exit.
 */
#include "media/PcmMix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/FileHandle.h"
#include "foundation/PathHelpers.h"
#include "media/FileIdentity.h"
#include "platform/win/UniqueFd.h"

namespace {

// 6400 samples, so each int16 buffer holds one full block; the last voice block may fill only part
// of them.
constexpr std::size_t kBlockSamples = kPcmMixBlockBytes / 2;

enum class MusicEnd { Stop, Wrap };

// Reads up to `want` bytes of music into `buffer`. With Wrap the music is read
// from its start again whenever it ends, so the buffer is always filled.
// `musicBytes` is the usable (even) length of the music, `position` the bytes
// of it already read since the last rewind. Returns the bytes placed, or -1
// on a read error.
long ReadMusic(std::FILE* music, std::int64_t musicBytes, std::int64_t& position, MusicEnd end, char* buffer,
               std::size_t want) {
    std::size_t got = 0;
    // Example with Wrap, musicBytes 10000, position 9000 and want 12800: it reads 1000, rewinds,
    // reads 10000, rewinds and reads 1800, returning 12800 with position 1800. With Stop it
    // returns 1000.
    while (got < want) {
        if (position >= musicBytes) {
            if (end == MusicEnd::Stop)
                break;
            if (std::fseek(music, 0, SEEK_SET) != 0)
                return -1;
            position = 0;
        }
        std::size_t chunk = want - got;
        // Clamping to musicBytes keeps reads off the odd trailing byte that musicBytes leaves out,
        // so wrapped samples stay aligned.
        if (static_cast<std::int64_t>(chunk) > musicBytes - position) {
            chunk = static_cast<std::size_t>(musicBytes - position);
        }
        std::size_t n = std::fread(buffer + got, 1, chunk, music);
        if (n == 0) {
            // The file shrank under us: treat the rest as absent.
            if (end == MusicEnd::Stop)
                break;
            return -1;
        }
        got += n;
        position += static_cast<std::int64_t>(n);
    }
    return static_cast<long>(got);
}

// A new file beside the target that takes the target's name only when Commit
// succeeds; otherwise it is removed when the owner goes.
class PendingOutput {
public:
    explicit PendingOutput(const std::wstring& target) : m_target(PathToSystem(target)) {
        const size_t slash = m_target.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash);
        const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        // The temporary sits in the target's own folder, so the later rename stays on one
        // filesystem and replaces the target in one step; a target without a slash uses the
        // current folder.
        m_temp = folder + "/." + name + ".XXXXXX";
        // mkostemp replaces the X's and creates a file under a name that did not exist before;
        // O_CLOEXEC keeps started child programs from inheriting the descriptor.
        CUniqueFd fd(mkostemp(m_temp.data(), O_CLOEXEC));
        if (!fd.IsValid()) {
            m_temp.clear();
            return;
        }
        fchmod(fd.Get(), 0644);
        // If fdopen fails, fd keeps the descriptor and closes it, Get returns null so the mix
        // fails, and the destructor unlinks the temporary.
        m_file.reset(fdopen(fd.Get(), "wb"));
        if (m_file)
            fd.Release();  // the stream owns it now
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput() {
        m_file.reset();
        if (!m_temp.empty())
            unlink(m_temp.c_str());
    }

    std::FILE* Get() const { return m_file.get(); }

    bool Commit() {
        if (!m_file)
            return false;
        // fflush and ferror bring out buffered write errors such as a full disk that fwrite may
        // not have reported. release hands the stream to fclose so the destructor does not close
        // it a second time. On any failure m_temp stays set, and the destructor removes the
        // temporary.
        bool ok = std::fflush(m_file.get()) == 0 && !std::ferror(m_file.get());
        ok = std::fclose(m_file.release()) == 0 && ok;
        if (!ok || rename(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
        m_temp.clear();
        return true;
    }

private:
    std::string m_target;
    std::string m_temp;  // empty once renamed, or when it could not be created
    UniqueFile m_file;
};

// A pipe, a device or a failed fstat counts as 0 bytes: such a voice gives an empty output, and
// such music is never mixed (under Wrap the mix fails).
std::int64_t OpenSize(std::FILE* file) {
    struct stat info {};
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
}

bool MixFiles(const std::wstring& voicePath, const std::wstring& musicPath, const std::wstring& outputPath,
              bool ducking, MusicEnd end) {
    if (voicePath.empty() || musicPath.empty() || outputPath.empty())
        return false;
    // Writing over an input would destroy it before it is read.
    if (IsSameExistingFile(outputPath, voicePath) || IsSameExistingFile(outputPath, musicPath))
        return false;
    UniqueFile voice = OpenFile(voicePath, "rb");
    UniqueFile music = OpenFile(musicPath, "rb");
    if (!voice || !music)
        return false;
    const std::int64_t voiceBytes = OpenSize(voice.get());
    // A music file of odd length ends with half a sample; looping it would shift
    // every later sample by one byte.
    const std::int64_t musicBytes = OpenSize(music.get()) & ~std::int64_t{1};
    if (end == MusicEnd::Wrap && musicBytes == 0)
        return false;

    PendingOutput output(outputPath);
    if (!output.Get())
        return false;
    std::vector<std::int16_t> voiceBlock(kBlockSamples);
    std::vector<std::int16_t> musicBlock(kBlockSamples);
    std::int64_t musicPosition = 0;
    std::int64_t remaining = voiceBytes;
    // Example: a 30000-byte voice runs as blocks of 12800, 12800 and 4400 bytes, so the output is
    // exactly 30000 bytes; an odd last byte is copied but never mixed.
    while (remaining > 0) {
        const std::size_t blockBytes = remaining < static_cast<std::int64_t>(kPcmMixBlockBytes)
                                           ? static_cast<std::size_t>(remaining)
                                           : kPcmMixBlockBytes;
        remaining -= static_cast<std::int64_t>(blockBytes);
        if (std::fread(voiceBlock.data(), 1, blockBytes, voice.get()) != blockBytes)
            return false;
        const long musicRead = ReadMusic(music.get(), musicBytes, musicPosition, end,
                                         reinterpret_cast<char*>(musicBlock.data()), blockBytes);
        if (musicRead < 0)
            return false;
        // With Stop, musicRead drops below blockBytes once the music ends: only that many bytes
        // are mixed and the rest of the block stays voice alone; 0 copies the voice unchanged.
        if (musicRead > 0) {
            const auto mixBytes = static_cast<std::size_t>(musicRead);
            if (ducking && PcmHasSound(voiceBlock.data(), blockBytes)) {
                ScalePcm(musicBlock.data(), mixBytes, 1, kPcmDuckingFactor);
            }
            MixPcmPair(musicBlock.data(), voiceBlock.data(), mixBytes);
        }
        if (std::fwrite(voiceBlock.data(), 1, blockBytes, output.Get()) != blockBytes)
            return false;
    }
    return output.Commit();
}

}  // namespace

bool MixPcmFile(const std::wstring& voicePath, const std::wstring& musicPath, const std::wstring& outputPath,
                bool ducking) {
    return MixFiles(voicePath, musicPath, outputPath, ducking, MusicEnd::Stop);
}

bool MixPcmFileLoop(const std::wstring& voicePath, const std::wstring& musicPath, const std::wstring& outputPath,
                    bool ducking) {
    return MixFiles(voicePath, musicPath, outputPath, ducking, MusicEnd::Wrap);
}

// Example: with gain 1, a sum of 40000 is clamped to 32767 and the gain falls to about 0.819. The
// recovery step on that same sample raises it to about 0.825, and later samples are scaled by the
// current gain before the check. Sample i of every input is read before output[i] is written,
// which lets output alias an input; a count of 0 writes zeros.
void MixPcmStreams(const std::int16_t* const* buffers, int count, std::int16_t* output, std::size_t byteLength) {
    double gain = 1.0;
    const std::size_t samples = byteLength / 2;
    for (std::size_t i = 0; i < samples; ++i) {
        int sum = 0;
        for (int b = 0; b < count; ++b)
            sum += buffers[b][i];
        int value = static_cast<int>(sum * gain);
        if (value > 32767) {
            gain = 32767.0 / value;
            value = 32767;
        } else if (value < -32768) {
            gain = -32768.0 / value;
            value = -32768;
        }
        if (gain < 1.0)
            gain += (1.0 - gain) / 32.0;
        output[i] = static_cast<std::int16_t>(value);
    }
}

void MixPcmPair(const std::int16_t* music, std::int16_t* voice, std::size_t byteLength) {
    const std::int16_t* buffers[2] = {music, voice};
    MixPcmStreams(buffers, 2, voice, byteLength);
}

void ScalePcm(std::int16_t* samples, std::size_t byteLength, int repetitions, double factor) {
    const std::size_t count = byteLength / 2;
    for (std::size_t i = 0; i < count; ++i) {
        for (int r = 0; r < repetitions; ++r) {
            // static_cast truncates towards zero, so with factor 0.2 a sample of -3 becomes 0; two
            // repetitions of 0.2 act as about 0.04, with a truncation after each step.
            double scaled = samples[i] * factor;
            int value = scaled >= 32767.0 ? 32767 : scaled <= -32768.0 ? -32768 : static_cast<int>(scaled);
            samples[i] = static_cast<std::int16_t>(value);
        }
    }
}

bool PcmHasSound(const std::int16_t* samples, std::size_t byteLength) {
    const std::size_t count = byteLength / 2;
    if (count == 0)
        return false;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += std::abs(static_cast<int>(samples[i]));
    const double mean = static_cast<double>(sum) / static_cast<double>(count);
    if (mean <= 0.0)
        return false;
    // Example: a mean of 1.1 gives 0.83 dB, truncated to 0, so the block is silent; a mean of 2
    // gives 6.02, truncated to 6, so it has sound.
    return static_cast<int>(20.0 * std::log10(mean)) > 0;
}
