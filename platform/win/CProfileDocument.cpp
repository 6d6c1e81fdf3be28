/*
 * Holds a private-profile file as a vector of lines, each keeping its own line end, so that edits
 * touch only the lines they name and Save writes every other line back unchanged. Load reads the
 * bytes, and Decode picks the encoding from a byte-order mark or from whether the bytes are valid
 * UTF-8, then splits the text at each LF. Find, Set and the two deletes locate a header with
 * FindSection, bound the section with SectionEnd and search inside it with FindKey, each parsing
 * lines afresh through ParseLine. Save joins texts and ends, and Encode turns them back into the
 * encoding that was read.
 */
#include "platform/win/CProfileDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/win/AtomicFileWrite.h"
#include "platform/win/ReadWholeFile.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/UniqueFd.h"

namespace {

constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";

// Folds only ASCII A to Z; every other character, including non-ASCII letters, compares unchanged.
wchar_t FoldAscii(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch - L'A' + L'a') : ch; }

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

enum class LineKind { Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::wstring_view name;   // section or key name
    std::wstring_view value;  // key value, blanks trimmed
};

// The views point into text, so they stay valid only while that string is unchanged. A blank line,
// or one whose first non-blank character is ';', is Other. A '[' starts a section whose name runs
// to the first ']' or, without one, to the line's end. Otherwise the first '=' splits name from
// value, so "a = b=c" gives name "a" and value "b=c". A line without '=' is Other.
ParsedLine ParseLine(const std::wstring& text) {
    constexpr auto TrimBlanks = &CProfileDocument::TrimBlanks;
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

}  // namespace

std::wstring_view CProfileDocument::TrimBlanks(std::wstring_view text) {
    const auto isBlank = [](wchar_t ch) { return ch == L' ' || ch == L'\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Lines are cleared first, so a failed read leaves the document empty. A missing file (ENOENT)
// counts as success and keeps the encoding, line end and mode already held; for a new object these
// are UTF-16LE, CRLF and 0600.
bool CProfileDocument::Load(const std::string& path) {
    m_lines.clear();
    std::string bytes;
    const CUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid())
        return errno == ENOENT;
    struct stat info {};
    if (fstat(fd.Get(), &info) == 0) {
        // Only the permission bits are kept, and Save hands them to the write, so the file keeps
        // its access.
        m_mode = info.st_mode & 07777;
        // The reserve is only a size hint and is skipped for non-regular files and zero sizes.
        if (S_ISREG(info.st_mode) && info.st_size > 0)
            bytes.reserve(static_cast<size_t>(info.st_size));
    }
    if (!ReadToEnd(fd.Get(), bytes))
        return false;
    Decode(bytes);
    return true;
}

std::optional<std::wstring> CProfileDocument::Find(std::wstring_view section, std::wstring_view key) const {
    size_t header = 0;
    if (!FindSection(section, header))
        return std::nullopt;
    const size_t line = FindKey(header, SectionEnd(header), key);
    if (line == kNoLine)
        return std::nullopt;
    std::wstring_view value = ParseLine(m_lines[line].text).value;
    // One pair of surrounding double quotes is removed, so a stored "x" in quotes reads as x,
    // while a lone quote (size 1) is returned as it is.
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::wstring(value);
}

void CProfileDocument::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    // The value is written verbatim, without quoting, so a value that starts and ends with a
    // double quote loses them when Find reads it back.
    const std::wstring newLine = std::wstring(key) + L"=" + std::wstring(value);
    size_t header = 0;
    // A missing section is appended at the end of the file, header first and then the key. The
    // last line gets a line end first so that the header does not join it.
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
    // Walks back over blank lines but never onto the header. With the header at 3, a=1 at 4, a
    // blank at 5 and the next header at 6, end is 6 and insertAt becomes 5, so the blank line
    // stays before the next section.
    while (insertAt > header + 1 && TrimBlanks(m_lines[insertAt - 1].text).empty())
        --insertAt;
    // Only when the key is appended after the document's last line can that line lack an end.
    if (insertAt == m_lines.size())
        EnsureLastLineEnded();
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{newLine, m_lineEnd});
}

bool CProfileDocument::DeleteKey(std::wstring_view section, std::wstring_view key) {
    size_t header = 0;
    if (!FindSection(section, header))
        return false;
    const size_t line = FindKey(header, SectionEnd(header), key);
    if (line == kNoLine)
        return false;
    // Removes only the first matching key line of the first section with that name; later
    // duplicates stay.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool CProfileDocument::DeleteSection(std::wstring_view section) {
    size_t header = 0;
    if (!FindSection(section, header))
        return false;
    // Removes the header and every line up to the next header, including the comments and blank
    // lines inside the section.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    return true;
}

bool CProfileDocument::Save(const std::string& path) const {
    std::wstring text;
    for (const Line& line : m_lines)
        text += line.text + line.end;
    // errno tells the failure.
    return WriteFileAtomically(path, Encode(text), m_mode);
}

// The byte-order marks are tested before the UTF-8 check, and CP936 is the fallback for bytes that
// are not valid UTF-8. An empty file gives no lines and UTF-16LE, so a Set on it produces a
// UTF-16LE file with a mark.
void CProfileDocument::Decode(const std::string& bytes) {
    const std::string_view view(bytes);
    std::wstring text;
    if (view.starts_with(kBomUtf16Le)) {
        m_encoding = Encoding::Utf16Le;
        text = platform::Utf16ToWide(view.substr(2), platform::ByteOrder::LittleEndian);
    } else if (view.starts_with(kBomUtf16Be)) {
        m_encoding = Encoding::Utf16Be;
        text = platform::Utf16ToWide(view.substr(2), platform::ByteOrder::BigEndian);
    } else if (view.starts_with(kBomUtf8)) {
        m_encoding = Encoding::Utf8Bom;
        text = platform::Utf8ToWide(view.substr(3));
    } else if (view.empty()) {
        m_encoding = Encoding::Utf16Le;
    } else if (platform::IsValidUtf8(view)) {
        m_encoding = Encoding::Utf8;
        text = platform::Utf8ToWide(view);
    } else {
        m_encoding = Encoding::Cp936;
        text = platform::Cp936ToWide(view);
    }
    // The first LF sets the line end used for new lines. Without a CR before it the document uses
    // LF; otherwise the CRLF default stays.
    const size_t firstLf = text.find(L'\n');
    if (firstLf != std::wstring::npos && (firstLf == 0 || text[firstLf - 1] != L'\r'))
        m_lineEnd = L"\n";

    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find(L'\n', start);
        if (lf == std::wstring::npos) {
            m_lines.push_back({text.substr(start), L""});
            break;
        }
        // Each line keeps its own end, so mixed CRLF and LF endings are written back as read. A
        // final line without LF gets an empty end, and text that ends in LF adds no empty line.
        const bool crlf = lf > start && text[lf - 1] == L'\r';
        const size_t textEnd = crlf ? lf - 1 : lf;
        m_lines.push_back({text.substr(start, textEnd - start), crlf ? L"\r\n" : L"\n"});
        start = lf + 1;
    }
}

std::string CProfileDocument::Encode(const std::wstring& text) const {
    switch (m_encoding) {
    case Encoding::Utf16Le:
        return std::string(kBomUtf16Le) + platform::WideToUtf16(text, platform::ByteOrder::LittleEndian);
    case Encoding::Utf16Be:
        return std::string(kBomUtf16Be) + platform::WideToUtf16(text, platform::ByteOrder::BigEndian);
    case Encoding::Utf8Bom:
        return std::string(kBomUtf8) + platform::WideToUtf8(text);
    case Encoding::Utf8:
        return platform::WideToUtf8(text);
    case Encoding::Cp936:
        return platform::WideToCp936(text);
    }
    return {};
}

// The first match wins, comparing trimmed names without ASCII case, so the public methods never
// reach later sections of the same name.
bool CProfileDocument::FindSection(std::wstring_view section, size_t& header) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = ParseLine(m_lines[i].text);
        if (parsed.kind == LineKind::Section && EqualNoCase(parsed.name, section)) {
            header = i;
            return true;
        }
    }
    return false;
}

size_t CProfileDocument::FindKey(size_t header, size_t end, std::wstring_view key) const {
    for (size_t i = header + 1; i < end; ++i) {
        const ParsedLine parsed = ParseLine(m_lines[i].text);
        if (parsed.kind == LineKind::Key && EqualNoCase(parsed.name, key))
            return i;
    }
    return kNoLine;
}

// A section runs to the next header line or to the end of the document, so key lines before the
// first header belong to no section.
size_t CProfileDocument::SectionEnd(size_t header) const {
    for (size_t i = header + 1; i < m_lines.size(); ++i) {
        if (ParseLine(m_lines[i].text).kind == LineKind::Section)
            return i;
    }
    return m_lines.size();
}

// A last line that ended without LF gets the document's line end, so that text appended after it
// starts on a line of its own.
void CProfileDocument::EnsureLastLineEnded() {
    if (!m_lines.empty() && m_lines.back().end.empty())
        m_lines.back().end = m_lineEnd;
}
