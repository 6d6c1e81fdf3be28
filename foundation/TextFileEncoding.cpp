#include "foundation/TextFileEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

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
    CUniqueFd fd(open(PathToSystem(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsValid()) {
        reason = L"cannot open " + path + L": " + ErrnoText(errno);
        return fd;
    }
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = L"not a regular file: " + path;
        fd.Reset();
        return fd;
    }
    fcntl(fd.Get(), F_SETFL, 0);
    return fd;
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

int EncodingFromBom(const unsigned char* head) {
    if (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return kTextEncodingUtf8Bom;
    if (head[0] == 0xFF && head[1] == 0xFE)
        return kTextEncodingUtf16Le;
    if (head[0] == 0xFE && head[1] == 0xFF)
        return kTextEncodingUtf16Be;
    return kTextEncodingAnsi;
}

int EncodingOfBytes(const std::string& bytes) {
    unsigned char head[3] = {0, 0, 0};
    std::copy_n(bytes.begin(), std::min<size_t>(3, bytes.size()), head);
    const int marked = EncodingFromBom(head);
    if (marked != kTextEncodingAnsi)
        return marked;
    return IsUtf8Text(bytes.data(), bytes.size()) ? kTextEncodingUtf8 : kTextEncodingAnsi;
}

std::string_view UpToZeroByte(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string_view UpToZeroUnit(std::string_view bytes) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            return bytes.substr(0, i);
    }
    return bytes;
}

}  // namespace

bool ReadTextFileBytes(const std::wstring& path, std::string& bytes, std::wstring& reason) {
    reason.clear();
    struct stat info {};
    const CUniqueFd fd = OpenRegularFile(path, info, reason);
    if (!fd.IsValid())
        return false;
    const std::wstring tooLarge = L"larger than 64 MB: " + path;
    if (static_cast<uint64_t>(info.st_size) > kMaxTextFileBytes) {
        reason = tooLarge;
        return false;
    }
    // The bound holds while reading too: the file may grow meanwhile.
    std::string read;
    if (!ReadToEnd(fd.Get(), read, kMaxTextFileBytes + 1)) {
        reason = L"cannot read " + path + L": " + ErrnoText(errno);
        return false;
    }
    if (read.size() > kMaxTextFileBytes) {
        reason = tooLarge;
        return false;
    }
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
    if (!ReadToEnd(fd.Get(), head, 3))
        return kTextEncodingUnopenable;
    unsigned char mark[3] = {0, 0, 0};
    std::copy(head.begin(), head.end(), mark);
    return EncodingFromBom(mark);
}

int GetTextFileEncoding(const std::wstring& path) {
    const int marked = DetectBom(path);
    if (marked != kTextEncodingAnsi)
        return marked;
    return IsUtf8File(path) ? kTextEncodingUtf8 : kTextEncodingAnsi;
}

bool IsUtf8File(const std::wstring& path) {
    std::string bytes;
    std::wstring reason;
    return ReadTextFileBytes(path, bytes, reason) && IsUtf8Text(bytes.data(), bytes.size());
}

bool IsUtf8Text(const char* bytes, size_t length) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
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
            return false;  // a stray continuation byte, or a lead byte no UTF-8 uses
        if (length - i < sequence)
            return true;  // cut off by the end of the bytes
        for (size_t k = 1; k < sequence; ++k) {
            if (!IsContinuation(data[i + k]))
                return false;
        }
        i += sequence;
    }
    return true;
}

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

void TextBytesToWide(int encoding, uint64_t count, const char* bytes, std::wstring& output) {
    if (count == 0 || bytes == nullptr)
        return;
    const std::string_view all(bytes, static_cast<size_t>(count));
    const std::string_view body = all.substr(std::min<size_t>(all.size(), GetBomSize(encoding)));
    switch (encoding) {
    case kTextEncodingAnsi:
        output = Acsi2WideByte(UpToZeroByte(body));
        break;
    case kTextEncodingUtf8Bom:
    case kTextEncodingUtf8:
        output = Utf82Unicode(UpToZeroByte(body));
        break;
    case kTextEncodingUtf16Le:
    case kTextEncodingUtf16Be:
        output = platform::Utf16ToWide(UpToZeroUnit(body), encoding == kTextEncodingUtf16Le
                                                               ? platform::ByteOrder::LittleEndian
                                                               : platform::ByteOrder::BigEndian);
        break;
    default:
        break;
    }
}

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
    std::string bytes;
    if (!ReadTextFileBytes(path, bytes, reason))
        return kTextEncodingUnopenable;
    const int encoding = EncodingOfBytes(bytes);
    std::wstring decoded;
    TextBytesToWide(encoding, bytes.size(), bytes.data(), decoded);
    text = std::move(decoded);
    return encoding;
}
