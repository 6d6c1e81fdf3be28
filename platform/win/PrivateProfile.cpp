/*
 * Implements the private-profile functions by loading the whole file into a CProfileDocument, a
 * list of lines that each keep their own line end, and looking up or editing those lines by index.
 * Each public call takes the process-wide mutex around one Load and, for writes, one Save, so a
 * read never meets another thread's half-finished rewrite. Decode picks the encoding from a
 * byte-order mark or UTF-8 validity, falling back to CP936, and Encode writes the same encoding
 * back. ParseLine classifies lines on demand and nothing is cached, so every lookup rescans the
 * lines from the top.
 */
#include "platform/win/PrivateProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/AtomicFileWrite.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/ReadWholeFile.h"
#include "platform/win/UniqueFd.h"

namespace {

std::mutex s_profileMutex;  // serialises every read-modify-write of a profile file

// Set by Decode and reused by Encode, so a save keeps the file's encoding; Utf16Le is also the
// choice for a missing or empty file.
enum class FileEncoding { Utf16Le, Utf16Be, Utf8Bom, Utf8, Cp936 };

constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";

// Only A to Z are folded, so letters outside ASCII must match exactly in names.
wchar_t FoldAscii(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch - L'A' + L'a') : ch; }

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// Only space and tab are trimmed; a CR or other whitespace stays part of the text.
std::wstring_view TrimBlanks(std::wstring_view text) {
    const auto isBlank = [](wchar_t ch) { return ch == L' ' || ch == L'\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One line of the file: its text without the line end, and the line end it had.
struct ProfileLine {
    std::wstring text;
    // Empty only for a final line that had no line break; EnsureLastLineEnded fills it in before
    // any line is appended after it.
    std::wstring end;
};

enum class LineKind { Section, Key, Other };

// name and value view the string given to ParseLine, so they are valid only while that string
// lives unchanged.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::wstring_view name;   // section or key name
    std::wstring_view value;  // key value, blanks trimmed
};

// Examples: "  [ Main ] x" is section "Main" (text after ']' is ignored, and a '[' without ']'
// takes the rest as name); "a = b = c" is key "a" with value "b = c", split at the first '=';
// lines starting with ';' or holding no '=' are Other.
ParsedLine ParseLine(const std::wstring& text) {
    ParsedLine parsed;
    const std::wstring_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed.front() == L';')
        return parsed;
    if (trimmed.front() == L'[') {
        std::wstring_view name = trimmed.substr(1);
        const size_t close = name.find(L']');
        if (close != std::wstring_view::npos)
            name = name.substr(0, close);
        parsed.kind = LineKind::Section;
        parsed.name = TrimBlanks(name);
        return parsed;
    }
    const size_t equals = trimmed.find(L'=');
    if (equals == std::wstring_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = TrimBlanks(trimmed.substr(0, equals));
    parsed.value = TrimBlanks(trimmed.substr(equals + 1));
    return parsed;
}

// A profile file in memory.
class CProfileDocument {
public:
    // Reads the file; a missing file gives an empty document. False (errno set)
    // when the file exists but cannot be read.
    bool Load(const std::string& path) {
        std::string bytes;
        const CUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        // ENOENT counts as success with an empty document, so a later Save creates the file with
        // the field defaults below.
        if (!fd.IsValid())
            return errno == ENOENT;
        struct stat info {};
        // The mode is kept only when fstat succeeds, else the private 0600 default stays; the
        // 07777 mask drops the file-type bits.
        if (fstat(fd.Get(), &info) == 0)
            m_mode = info.st_mode & 07777;
        if (!ReadToEnd(fd.Get(), bytes))
            return false;
        Decode(bytes);
        return true;
    }

    // Only the first section of that name counts.
    std::optional<std::wstring> Find(std::wstring_view section, std::wstring_view key) const {
        size_t header = 0;
        if (!FindSection(section, header))
            return std::nullopt;
        const size_t line = FindKey(header, SectionEnd(header), key);
        if (line == kNoLine)
            return std::nullopt;
        std::wstring_view value = ParseLine(m_lines[line].text).value;
        // One pair is removed only when both ends are quotes and the value has at least two
        // characters: "\"a b\"" gives a b, while a lone "\"" stays.
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
            value = value.substr(1, value.size() - 2);
        }
        return std::wstring(value);
    }

    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
        const std::wstring newLine = std::wstring(key) + L"=" + std::wstring(value);
        size_t header = 0;
        // A new section goes to the end of the file, after the last line gets its end so the
        // header does not join that line.
        if (!FindSection(section, header)) {
            EnsureLastLineEnded();
            m_lines.push_back({L"[" + std::wstring(section) + L"]", m_lineEnd});
            m_lines.push_back({newLine, m_lineEnd});
            return;
        }
        const size_t end = SectionEnd(header);
        const size_t line = FindKey(header, end, key);
        if (line != kNoLine) {
            // Keep the key as spelt in the file, so only the value changes.
            m_lines[line].text = std::wstring(ParseLine(m_lines[line].text).name) + L"=" + std::wstring(value);
            return;
        }
        // A new key follows the section's last line that is not blank.
        size_t insertAt = end;
        while (insertAt > header + 1 && TrimBlanks(m_lines[insertAt - 1].text).empty())
            --insertAt;
        // Only an insertion after the final line can follow a line without a line end.
        if (insertAt == m_lines.size())
            EnsureLastLineEnded();
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), ProfileLine{newLine, m_lineEnd});
    }

    // False when there was nothing to delete.
    bool DeleteKey(std::wstring_view section, std::wstring_view key) {
        size_t header = 0;
        if (!FindSection(section, header))
            return false;
        const size_t line = FindKey(header, SectionEnd(header), key);
        if (line == kNoLine)
            return false;
        // Only the first matching line goes; a later duplicate in the same section then becomes
        // the one Find returns.
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
        return true;
    }

    bool DeleteSection(std::wstring_view section) {
        size_t header = 0;
        if (!FindSection(section, header))
            return false;
        // Removes the header through the line before the next header, comments and blank lines
        // included; a later section of the same name stays.
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        return true;
    }

    // Writes the document over the file through a temporary file in the same folder.
    bool Save(const std::string& path) const {
        std::wstring text;
        for (const ProfileLine& line : m_lines)
            text += line.text + line.end;
        const std::string bytes = Encode(text);

        // errno tells the failure.
        return WriteFileAtomically(path, bytes, m_mode);
    }

private:
    void Decode(const std::string& bytes) {
        const std::string_view view(bytes);
        std::wstring text;
        // Marks are checked before the UTF-8 test; an empty file matches a missing one (Utf16Le,
        // no lines), and bytes that are not valid UTF-8 are taken as CP936.
        if (view.starts_with(kBomUtf16Le)) {
            m_encoding = FileEncoding::Utf16Le;
            text = platform::Utf16ToWide(view.substr(2), platform::ByteOrder::LittleEndian);
        } else if (view.starts_with(kBomUtf16Be)) {
            m_encoding = FileEncoding::Utf16Be;
            text = platform::Utf16ToWide(view.substr(2), platform::ByteOrder::BigEndian);
        } else if (view.starts_with(kBomUtf8)) {
            m_encoding = FileEncoding::Utf8Bom;
            text = platform::Utf8ToWide(view.substr(3));
        } else if (view.empty()) {
            m_encoding = FileEncoding::Utf16Le;
        } else if (platform::IsValidUtf8(view)) {
            m_encoding = FileEncoding::Utf8;
            text = platform::Utf8ToWide(view);
        } else {
            m_encoding = FileEncoding::Cp936;
            text = platform::Cp936ToWide(view);
        }
        // The line end for added lines follows the first LF: CRLF stays unless that LF lacks a CR
        // before it; a file with no LF keeps CRLF.
        const size_t firstLf = text.find(L'\n');
        if (firstLf != std::wstring::npos && (firstLf == 0 || text[firstLf - 1] != L'\r'))
            m_lineEnd = L"\n";

        size_t start = 0;
        // Example: "a\r\nb\nc" gives ("a", CRLF), ("b", LF), ("c", none); a file ending in a line
        // break yields no empty last line, since the loop stops when start reaches the size.
        while (start < text.size()) {
            const size_t lf = text.find(L'\n', start);
            if (lf == std::wstring::npos) {
                m_lines.push_back({text.substr(start), L""});
                break;
            }
            // The lf > start test keeps an LF that opens a line from looking back at the previous
            // line's characters.
            const bool crlf = lf > start && text[lf - 1] == L'\r';
            const size_t textEnd = crlf ? lf - 1 : lf;
            m_lines.push_back({text.substr(start, textEnd - start), crlf ? L"\r\n" : L"\n"});
            start = lf + 1;
        }
    }

    std::string Encode(const std::wstring& text) const {
        switch (m_encoding) {
        case FileEncoding::Utf16Le:
            return std::string(kBomUtf16Le) + platform::WideToUtf16(text, platform::ByteOrder::LittleEndian);
        case FileEncoding::Utf16Be:
            return std::string(kBomUtf16Be) + platform::WideToUtf16(text, platform::ByteOrder::BigEndian);
        case FileEncoding::Utf8Bom:
            return std::string(kBomUtf8) + platform::WideToUtf8(text);
        case FileEncoding::Utf8:
            return platform::WideToUtf8(text);
        case FileEncoding::Cp936:
            return platform::WideToCp936(text);
        }
        // Reached by no enumerator; it gives every path a return value.
        return {};
    }

    bool FindSection(std::wstring_view section, size_t& header) const {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const ParsedLine parsed = ParseLine(m_lines[i].text);
            if (parsed.kind == LineKind::Section && EqualNoCase(parsed.name, section)) {
                header = i;
                return true;
            }
        }
        return false;
    }

    // The largest size_t, which no line index can reach.
    static constexpr size_t kNoLine = static_cast<size_t>(-1);

    // Index of the first line of key between the section header and end, or kNoLine.
    size_t FindKey(size_t header, size_t end, std::wstring_view key) const {
        for (size_t i = header + 1; i < end; ++i) {
            const ParsedLine parsed = ParseLine(m_lines[i].text);
            if (parsed.kind == LineKind::Key && EqualNoCase(parsed.name, key))
                return i;
        }
        return kNoLine;
    }

    // Index of the next section header after header, or the line count.
    size_t SectionEnd(size_t header) const {
        for (size_t i = header + 1; i < m_lines.size(); ++i) {
            if (ParseLine(m_lines[i].text).kind == LineKind::Section)
                return i;
        }
        return m_lines.size();
    }

    // Leaves the document unchanged when it is empty or its last line already ends.
    void EnsureLastLineEnded() {
        if (!m_lines.empty() && m_lines.back().end.empty())
            m_lines.back().end = m_lineEnd;
    }

    std::vector<ProfileLine> m_lines;
    FileEncoding m_encoding = FileEncoding::Utf16Le;
    std::wstring m_lineEnd = L"\r\n";
    mode_t m_mode = 0600;  // the file's own permissions; a new file is private
};

bool HasLineBreak(std::wstring_view text) { return text.find_first_of(L"\r\n") != std::wstring_view::npos; }

// The lock covers the load, so the file is never read while another thread of this process saves
// it.
std::optional<std::wstring> ReadValue(std::wstring_view section, std::wstring_view key, std::wstring_view fileName) {
    CProfileDocument document;
    std::lock_guard lock(s_profileMutex);
    if (!document.Load(platform::WideToUtf8(fileName)))
        return std::nullopt;
    // Trimmed as WritePrivateProfileStringW trims, so " key " finds a line written as "key".
    return document.Find(TrimBlanks(section), TrimBlanks(key));
}

}  // namespace

uint32_t GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                  wchar_t* buffer, uint32_t size, const wchar_t* fileName) {
    // Returns 0 without reading the file; size 1 always yields an empty string.
    if (buffer == nullptr || size == 0)
        return 0;
    std::optional<std::wstring> value;
    if (section != nullptr && key != nullptr && fileName != nullptr)
        value = ReadValue(section, key, fileName);
    const std::wstring_view text =
        value ? std::wstring_view(*value) : (defaultValue ? std::wstring_view(defaultValue) : std::wstring_view());
    // Example: size 5 and value "abcdefg" copy "abcd", write the zero at index 4 and return 4.
    const size_t count = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<uint32_t>(count);
}

bool ReadPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring& value,
                              std::wstring_view fileName) {
    // An unreadable file and a missing key both give false.
    std::optional<std::wstring> found = ReadValue(section, key, fileName);
    if (!found)
        return false;
    value = std::move(*found);
    return true;
}

int GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int defaultValue, const wchar_t* fileName) {
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return defaultValue;
    const std::optional<std::wstring> value = ReadValue(section, key, fileName);
    if (!value)
        return defaultValue;
    // Cleared so that ERANGE can only come from this wcstoll. "12abc" gives 12, "abc" gives 0 and
    // "99999999999" gives INT32_MAX.
    errno = 0;
    const long long number = std::wcstoll(value->c_str(), nullptr, 10);
    if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN)
        return number < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int>(number);
}

bool WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* fileName) {
    if (section == nullptr || fileName == nullptr) {
        errno = EINVAL;
        return false;
    }
    const std::wstring_view sectionName = TrimBlanks(section);
    const std::wstring_view keyName = key ? TrimBlanks(key) : std::wstring_view();
    const std::wstring_view valueText = value ? std::wstring_view(value) : std::wstring_view();
    // Checked before the lock and the read, so refused input never touches the file. A key
    // starting with '[' would read back as a section, ';' as a comment, and '=' would move the
    // split; a value may hold '=' because lines split at the first one.
    if (sectionName.empty() || HasLineBreak(sectionName) || sectionName.find(L']') != std::wstring_view::npos ||
        (key != nullptr && (keyName.empty() || HasLineBreak(keyName) || keyName.find(L'=') != std::wstring_view::npos ||
                            keyName.front() == L'[' || keyName.front() == L';')) ||
        HasLineBreak(valueText)) {
        errno = EINVAL;
        return false;
    }
    std::lock_guard lock(s_profileMutex);
    // Through a link: the helper writes the link's target and keeps the link.
    const std::string path = platform::WideToUtf8(fileName);
    CProfileDocument document;
    // Load leaves errno set from the failed open or read.
    if (!document.Load(path))
        return false;
    if (key == nullptr) {
        // When there was nothing to delete the result is true and the file is not rewritten.
        return !document.DeleteSection(sectionName) || document.Save(path);
    }
    if (value == nullptr) {
        return !document.DeleteKey(sectionName, keyName) || document.Save(path);
    }
    // The value is trimmed here just as ParseLine trims it on reading.
    document.Set(sectionName, keyName, TrimBlanks(valueText));
    return document.Save(path);
}
