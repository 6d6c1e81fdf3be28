/*
 * Moves Base64 between files and strings in 10 KiB blocks. Convert opens the source and
 * destination with the current process-wide modes and runs ReadBlocks over the source, handing
 * each block to a callback. It then makes one last call with an empty block so the stream encoder
 * or decoder can flush its held-back remainder. The two mode strings sit behind one mutex and are
 * copied out each time a file is opened.
 */
#include "foundation/Base64File.h"

#include <cstdio>
#include <functional>
#include <mutex>

#include <sys/stat.h>

#include "foundation/Base64.h"
#include "foundation/FileHandle.h"
#include "foundation/StrConvert.h"

namespace {

constexpr size_t kBlockBytes = 10240;

std::mutex s_modeMutex;
std::string s_readMode = "rb+";   // guarded by s_modeMutex
std::string s_writeMode = "wb+";  // guarded by s_modeMutex

bool IsFileMode(std::string_view mode) {
    size_t letters = 0;
    // Counts the leading mode letters. "rb+" has two letters with "+" left over and is accepted;
    // "r+b" has one letter with "+b" left over and is refused.
    while (letters < mode.size() && std::string_view("abwrt").find(mode[letters]) != std::string_view::npos) {
        ++letters;
    }
    if (letters < 1 || letters > 2)
        return false;
    const std::string_view rest = mode.substr(letters);
    return rest.empty() || rest == "+";
}

bool SetMode(std::string& slot, std::string_view mode) {
    if (!IsFileMode(mode))
        return false;
    std::lock_guard lock(s_modeMutex);
    slot = std::string(mode);
    return true;
}

// Returns a copy taken under the lock, so a later mode change cannot alter the mode an open is
// already using.
std::string Mode(const std::string& slot) {
    std::lock_guard lock(s_modeMutex);
    return slot;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The path arrives as UTF-8 and is widened for opening.
UniqueFile Open(const std::string& path, const std::string& mode) { return OpenFile(Utf82Unicode(path), mode.c_str()); }

bool WriteAll(FILE* file, std::string_view bytes) {
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Feeds the source to `consume` block by block; -1 on a read error.
int ReadBlocks(FILE* file, const std::function<bool(std::string_view)>& consume) {
    char block[kBlockBytes];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0) {
        if (!consume(std::string_view(block, n)))
            return -1;
    }
    // An fread result of 0 means either the end of the file or an error; ferror tells the two
    // apart.
    return ferror(file) ? -1 : 0;
}

// Runs `convert` from the source file to the destination file. `convert`
// receives each block and a flag for the last call (an empty block).
int Convert(const std::string& source, const std::string& destination,
            const std::function<bool(std::string_view block, bool last, FILE* out)>& convert) {
    // Checked first so that a missing source returns -2 and no destination is created.
    if (!Exists(source))
        return -2;
    UniqueFile in = Open(source, Mode(s_readMode));
    if (!in)
        return -1;
    UniqueFile out = Open(destination, Mode(s_writeMode));
    if (!out)
        return -1;
    if (ReadBlocks(in.get(), [&](std::string_view block) { return convert(block, false, out.get()); }) != 0) {
        return -1;
    }
    // The flush call: without it, the last pending bytes or characters would never be written.
    if (!convert({}, true, out.get()))
        return -1;
    // The close result is checked because buffered output may only be written at that point. The
    // source is closed by its UniqueFile.
    return fclose(out.release()) == 0 ? 0 : -1;
}

// Encodes a stream: whole groups of three bytes as they come, the rest (and
// its padding) only at the end, so that blocks never put padding mid-text.
class CStreamEncoder {
public:
    std::string Feed(std::string_view bytes, bool last) {
        m_pending.append(bytes);
        // Mid-stream, only whole triples are encoded. A 10240-byte block encodes 10239 bytes and
        // carries 1 byte over to the next.
        const size_t whole = last ? m_pending.size() : m_pending.size() / 3 * 3;
        std::string text = Base64EncodeBytes(m_pending.data(), whole);
        m_pending.erase(0, whole);
        return text;
    }

private:
    std::string m_pending;
};

// Decodes a stream the way Base64DecodeStr decodes one text: whole groups of
// four as they come, until the end or the first character outside the
// alphabet.
class CStreamDecoder {
public:
    std::string Feed(std::string_view text, bool last) {
        // Once a character outside the alphabet has been met, the rest of the source is ignored,
        // as Base64DecodeStr would ignore it.
        if (m_stopped)
            return {};
        size_t valid = 0;
        while (valid < text.size() && IsBase64Char(text[valid]))
            ++valid;
        m_pending.append(text.substr(0, valid));
        if (valid < text.size())
            m_stopped = true;
        // Mid-stream, only whole quads are decoded: 10 pending characters decode 8 and keep 2. At
        // the end or at a stop, the partial group is decoded too.
        const size_t whole = (last || m_stopped) ? m_pending.size() : m_pending.size() / 4 * 4;
        std::string bytes = Base64DecodeStr(std::string_view(m_pending).substr(0, whole));
        m_pending.erase(0, whole);
        return bytes;
    }

private:
    std::string m_pending;
    bool m_stopped = false;
};

}  // namespace

bool SetFileReadMode(std::string_view mode) { return SetMode(s_readMode, mode); }

bool SetFileWriteMode(std::string_view mode) { return SetMode(s_writeMode, mode); }

int Base64EncodeFileToFile(const std::string& source, const std::string& destination) {
    CStreamEncoder encoder;
    return Convert(source, destination, [&](std::string_view block, bool last, FILE* out) {
        return WriteAll(out, encoder.Feed(block, last));
    });
}

int Base64DecodeFileToFile(const std::string& source, const std::string& destination) {
    CStreamDecoder decoder;
    return Convert(source, destination, [&](std::string_view block, bool last, FILE* out) {
        return WriteAll(out, decoder.Feed(block, last));
    });
}

int Base64DecodeStrToFile(std::string_view text, const std::string& destination) {
    // An empty text fails before the destination is opened, so no empty file is created.
    if (text.empty())
        return -1;
    UniqueFile out = Open(destination, Mode(s_writeMode));
    if (!out)
        return -1;
    if (!WriteAll(out.get(), Base64DecodeStr(text)))
        return -1;
    return fclose(out.release()) == 0 ? 0 : -1;
}

std::string Base64EncodeFileToStr(const std::string& source) {
    if (!Exists(source))
        return "-2";
    UniqueFile in = Open(source, Mode(s_readMode));
    if (!in)
        return "-1";
    CStreamEncoder encoder;
    std::string text;
    if (ReadBlocks(in.get(), [&](std::string_view block) {
            text += encoder.Feed(block, false);
            return true;
        }) != 0) {
        return "-1";
    }
    // The final Feed encodes the leftover bytes together with their padding.
    return text + encoder.Feed({}, true);
}
