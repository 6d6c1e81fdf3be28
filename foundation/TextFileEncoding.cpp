/*
 * Reads text files of at most kMaxTextFileBytes, detects their encoding and decodes them to wide
 * text. ReadTextFileBytes accepts only regular files and reads under a size bound with an optional
 * stop callback. EncodingOfBytes takes a byte-order mark first, then a UTF-8 shape check, and
 * otherwise falls back to ANSI (read as GB18030). TextBytesToWideInSlices skips the mark, cuts at
 * the first zero character and decodes in slices whose ends never split a character, asking stop
 * between slices. ReadTextFileWide chains these steps, while GetTextFileEncoding works from the
 * path and reads the file twice.
 */
#include "foundation/TextFileEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "platform/win/ReadWholeFile.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/UniqueFd.h"

namespace {

std::wstring ErrnoText(int error) {
    const char* text = strerrordesc_np(error);  // unlike strerror, safe on any thread
    return Utf82Unicode(text != nullptr ? text : "error " + std::to_string(error));
}

// Opens a regular file for reading. O_NONBLOCK keeps the open of a FIFO from
// waiting for a writer; a FIFO, device or folder is then refused.
CUniqueFd OpenRegularFile(const std::wstring& path, struct stat& info, std::wstring& reason) {
    // The wide path is turned into the system's form before the open.
    CUniqueFd fd(open(PathToSystem(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsValid()) {
        reason = L"cannot open " + path + L": " + ErrnoText(errno);
        return fd;
    }
    // fstat runs on the open descriptor, so the file checked is the one that will be read.
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = L"not a regular file: " + path;
        fd.Reset();
        return fd;
    }
    // Clears O_NONBLOCK again so that later reads of the regular file block normally.
    fcntl(fd.Get(), F_SETFL, 0);
    return fd;
}

// Reads up to max bytes; false on a read error (errno set) or a stop (stopped set).
bool ReadUpTo(int fd, size_t max, std::string& bytes, const TextReadStop& stop = {}, bool* stopped = nullptr) {
    bytes.clear();
    std::vector<char> buffer(kTextSliceBytes);
    // Ends at max bytes or at end of file; reaching max is still success, which is why
    // ReadTextFileBytes asks for one byte over its bound. A read cut by a signal is retried, and
    // stop is asked before each read.
    while (bytes.size() < max) {
        if (stop && stop()) {
            if (stopped)
                *stopped = true;
            return false;
        }
        const ssize_t n = read(fd, buffer.data(), std::min(buffer.size(), max - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    return true;
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// head must hold three bytes; callers zero-pad, so a two-byte file "FF FE" still reads as
// UTF-16LE.
int EncodingFromBom(const unsigned char* head) {
    if (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return kTextEncodingUtf8Bom;
    if (head[0] == 0xFF && head[1] == 0xFE)
        return kTextEncodingUtf16Le;
    if (head[0] == 0xFE && head[1] == 0xFF)
        return kTextEncodingUtf16Be;
    return kTextEncodingAnsi;
}

enum class Utf8Check { Valid, Invalid, Stopped };

// IsUtf8Text, asking stop after each slice.
Utf8Check CheckUtf8(const char* bytes, size_t length, const TextReadStop& stop) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    size_t nextCheck = 0;
    while (i < length) {
        // i advances by one to four bytes, so stop is asked whenever i passes the next threshold
        // rather than at exact multiples.
        if (i >= nextCheck) {
            if (stop && stop())
                return Utf8Check::Stopped;
            nextCheck = i + kTextSliceBytes;
        }
        const unsigned char lead = data[i];
        size_t sequence = 0;
        if (lead < 0x80)
            sequence = 1;
        else if (lead >= 0xC0 && lead <= 0xDF)
            sequence = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            sequence = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            sequence = 4;
        else
            return Utf8Check::Invalid;  // a stray continuation byte, or a lead byte no UTF-8 uses
        // A final sequence cut short counts as valid without its present bytes being checked: text
        // ending in E4 B8 is still UTF-8.
        if (length - i < sequence)
            return Utf8Check::Valid;  // cut off by the end of the bytes
        for (size_t k = 1; k < sequence; ++k) {
            if (!IsContinuation(data[i + k]))
                return Utf8Check::Invalid;
        }
        i += sequence;
    }
    return Utf8Check::Valid;
}

// The encoding code of the bytes; -1 when stopped.
int EncodingOfBytes(const std::string& bytes, const TextReadStop& stop = {}) {
    unsigned char head[3] = {0, 0, 0};
    // Fewer than three bytes are zero-padded. Empty bytes have no mark and pass the UTF-8 check,
    // so they give kTextEncodingUtf8.
    std::copy_n(bytes.begin(), std::min<size_t>(3, bytes.size()), head);
    const int marked = EncodingFromBom(head);
    if (marked != kTextEncodingAnsi)
        return marked;
    switch (CheckUtf8(bytes.data(), bytes.size(), stop)) {
    case Utf8Check::Valid:
        return kTextEncodingUtf8;
    case Utf8Check::Invalid:
        return kTextEncodingAnsi;
    case Utf8Check::Stopped:
        break;
    }
    return kTextEncodingUnopenable;
}

std::string_view UpToZeroByte(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string_view UpToZeroUnit(std::string_view bytes) {
    // Only a zero unit at an even offset ends the text, so the zero byte of "A" in UTF-16LE (41
    // 00) does not.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            return bytes.substr(0, i);
    }
    return bytes;
}

// The end of the slice that starts at start and takes about sliceBytes: never inside a
// character, so that each slice decodes on its own as the whole text would.
size_t SliceEnd(int encoding, std::string_view body, size_t start, size_t sliceBytes) {
    // The max with 1 keeps each slice at least one byte long, so a sliceBytes of 0 still makes
    // progress.
    const size_t target = std::min(body.size(), start + std::max<size_t>(sliceBytes, 1));
    if (target == body.size())
        return target;
    const auto byte = [&body](size_t i) { return static_cast<unsigned char>(body[i]); };
    switch (encoding) {
    case kTextEncodingAnsi: {
        // A GB18030 lead byte takes the next byte with it, or the next three when a digit, a lead
        // byte and a digit follow; the characters are found from the start.
        const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
        const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
        // Characters are walked from start so boundaries are known. The end may pass target by up
        // to three bytes and is capped at the body's size.
        size_t end = start;
        while (end < target) {
            if (!isLead(byte(end)))
                end += 1;
            else if (end + 3 < body.size() && isDigit(byte(end + 1)) && isLead(byte(end + 2)) && isDigit(byte(end + 3)))
                end += 4;
            else
                end += 2;
        }
        return std::min(end, body.size());
    }
    case kTextEncodingUtf8Bom:
    case kTextEncodingUtf8: {
        // On to the next lead byte (a sequence has at most three continuation bytes).
        size_t end = target;
        // A target on continuation bytes moves forward to the next lead byte. For example, a
        // target on B8 of E4 B8 AD moves two bytes, past AD.
        while (end < body.size() && end < target + 3 && IsContinuation(byte(end)))
            ++end;
        return end;
    }
    case kTextEncodingUtf16Le:
    case kTextEncodingUtf16Be: {
        // Rounds the slice down to an even length but keeps at least one unit: with start 0 and
        // target 4097, end becomes 4096.
        size_t end = std::min(body.size(), std::max(target - (target - start) % 2, start + 2));
        // Not between the two units of a surrogate pair.
        const unsigned char high = encoding == kTextEncodingUtf16Le ? byte(end - 1) : byte(end - 2);
        if (end + 2 <= body.size() && high >= 0xD8 && high <= 0xDB)
            end += 2;
        return end;
    }
    default:
        return body.size();
    }
}

// Each slice is decoded on its own; SliceEnd makes that give the same text as decoding the whole.
std::wstring DecodeSlice(int encoding, std::string_view slice) {
    switch (encoding) {
    case kTextEncodingAnsi:
        return Acsi2WideByte(slice);
    case kTextEncodingUtf8Bom:
    case kTextEncodingUtf8:
        return Utf82Unicode(slice);
    case kTextEncodingUtf16Le:
        return platform::Utf16ToWide(slice, platform::ByteOrder::LittleEndian);
    case kTextEncodingUtf16Be:
        return platform::Utf16ToWide(slice, platform::ByteOrder::BigEndian);
    default:
        return {};
    }
}

}  // namespace

bool TextBytesToWideInSlices(int encoding, std::string_view all, size_t sliceBytes, std::wstring& output,
                             const TextReadStop& stop) {
    // An encoding code outside this range leaves output untouched and still returns true.
    if (encoding < kTextEncodingAnsi || encoding > kTextEncodingUtf16Be)
        return true;
    // The mark is skipped, then the text is cut at the first zero byte, or at the first
    // even-aligned zero unit for UTF-16.
    std::string_view body = all.substr(std::min<size_t>(all.size(), GetBomSize(encoding)));
    body =
        encoding == kTextEncodingUtf16Le || encoding == kTextEncodingUtf16Be ? UpToZeroUnit(body) : UpToZeroByte(body);
    std::wstring text;
    for (size_t start = 0; start < body.size();) {
        // Text builds in a local string, so a stop returns false with output unchanged.
        if (stop && stop())
            return false;
        const size_t end = SliceEnd(encoding, body, start, sliceBytes);
        text += DecodeSlice(encoding, body.substr(start, end - start));
        start = end;
    }
    output = std::move(text);
    return true;
}

namespace {}  // namespace

bool ReadTextFileBytes(const std::wstring& path, std::string& bytes, std::wstring& reason) {
    return ReadTextFileBytes(path, bytes, reason, {});
}

bool ReadTextFileBytes(const std::wstring& path, std::string& bytes, std::wstring& reason, const TextReadStop& stop) {
    reason.clear();
    struct stat info {};
    const CUniqueFd fd = OpenRegularFile(path, info, reason);
    if (!fd.IsValid())
        return false;
    const std::wstring tooLarge = L"larger than 64 MB: " + path;
    // The size from fstat refuses an oversized file before any byte is read.
    if (static_cast<uint64_t>(info.st_size) > kMaxTextFileBytes) {
        reason = tooLarge;
        return false;
    }
    // The bound holds while reading too: the file may grow meanwhile.
    std::string read;
    bool stopped = false;
    // One byte over the bound is requested so that a file which grew past it is caught below.
    if (!ReadUpTo(fd.Get(), kMaxTextFileBytes + 1, read, stop, &stopped)) {
        reason = stopped ? L"stopped while reading " + path : L"cannot read " + path + L": " + ErrnoText(errno);
        return false;
    }
    if (read.size() > kMaxTextFileBytes) {
        reason = tooLarge;
        return false;
    }
    // bytes changes only on success.
    bytes = std::move(read);
    return true;
}

int DetectBom(const std::wstring& path) {
    struct stat info {};
    std::wstring reason;
    const CUniqueFd fd = OpenRegularFile(path, info, reason);
    if (!fd.IsValid())
        return kTextEncodingUnopenable;
    std::string head;
    // A missing or unreadable file gives kTextEncodingUnopenable, not ANSI.
    if (!ReadToEnd(fd.Get(), head, 3))
        return kTextEncodingUnopenable;
    unsigned char mark[3] = {0, 0, 0};
    std::copy_n(head.begin(), std::min<size_t>(3, head.size()), mark);
    return EncodingFromBom(mark);
}

// An unopenable file returns DetectBom's code as it is. A file that opens but cannot be read whole
// fails IsUtf8File and counts as ANSI.
int GetTextFileEncoding(const std::wstring& path) {
    const int marked = DetectBom(path);
    if (marked != kTextEncodingAnsi)
        return marked;
    return IsUtf8File(path) ? kTextEncodingUtf8 : kTextEncodingAnsi;
}

// A file that cannot be read counts as not UTF-8; an empty readable file counts as UTF-8.
bool IsUtf8File(const std::wstring& path) {
    std::string bytes;
    std::wstring reason;
    return ReadTextFileBytes(path, bytes, reason) && IsUtf8Text(bytes.data(), bytes.size());
}

bool IsUtf8Text(const char* bytes, size_t length) { return CheckUtf8(bytes, length, {}) == Utf8Check::Valid; }

int GetBomSize(int encoding) {
    switch (encoding) {
    case kTextEncodingUtf8Bom:
        return 3;
    case kTextEncodingUtf16Le:
    case kTextEncodingUtf16Be:
        return 2;
    default:
        return 0;
    }
}

// Nothing is written for zero count or null bytes. The slice result is ignored because no stop is
// given.
void TextBytesToWide(int encoding, uint64_t count, const char* bytes, std::wstring& output) {
    if (count == 0 || bytes == nullptr)
        return;
    TextBytesToWideInSlices(encoding, std::string_view(bytes, static_cast<size_t>(count)), kTextSliceBytes, output, {});
}

// Swaps the bytes of each unit up to the first zero unit, for example 0x4100 becoming 0x0041;
// units after that zero keep their order.
void SwapUtf16Bytes(std::u16string& text) {
    for (char16_t& unit : text) {
        if (unit == 0)
            break;
        unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
    }
}

int ReadTextFileWide(const std::wstring& path, std::wstring& text) {
    std::wstring reason;
    return ReadTextFileWide(path, text, reason);
}

int ReadTextFileWide(const std::wstring& path, std::wstring& text, std::wstring& reason) {
    return ReadTextFileWide(path, text, reason, {});
}

// Stop is asked while reading, detecting and decoding. Empty bytes skip decoding and yield an
// empty text with the detected encoding.
int ReadTextFileWide(const std::wstring& path, std::wstring& text, std::wstring& reason, const TextReadStop& stop) {
    std::string bytes;
    if (!ReadTextFileBytes(path, bytes, reason, stop))
        return kTextEncodingUnopenable;
    const int encoding = EncodingOfBytes(bytes, stop);
    std::wstring decoded;
    if (encoding == kTextEncodingUnopenable ||
        (!bytes.empty() && !TextBytesToWideInSlices(encoding, bytes, kTextSliceBytes, decoded, stop))) {
        reason = L"stopped while reading " + path;
        return kTextEncodingUnopenable;
    }
    text = std::move(decoded);
    return encoding;
}
