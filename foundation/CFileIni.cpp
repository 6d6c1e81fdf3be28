/*
 * Implements CFileIni over the private-profile engine. Every Get goes through ReadValue, which
 * answers from the cached document when ReadFile set one and otherwise reads the file. Every write
 * goes through Write, which queues an edit between BeginWrite and CommitWrite and otherwise writes
 * at once. Numbers are parsed with std::from_chars and formatted with std::to_wstring or
 * std::to_chars, so the process locale never affects them. WriteString refuses line breaks before
 * Write is reached, so queued and immediate writes are checked alike.
 */
#include "foundation/CFileIni.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "foundation/GeneralHelpers.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "platform/win/PrivateProfile.h"
#include "platform/win/UniqueFd.h"

namespace {

// The number text at the start of a value as plain ASCII: leading blanks and a
// '+' skipped, so that std::from_chars reads what the C run-time would.
std::string NumberText(const std::wstring& value) {
    size_t start = value.find_first_not_of(L" \t");
    if (start == std::wstring::npos)
        return std::string();
    // std::from_chars rejects a leading '+', so it is skipped here; " +42abc" becomes "42abc".
    if (value[start] == L'+')
        ++start;
    std::string text;
    // Copying stops at the first non-ASCII character; letters after the digits stay in the text,
    // and from_chars stops at them, so "42abc" reads as 42.
    for (size_t i = start; i < value.size() && value[i] < 0x80; ++i)
        text.push_back(static_cast<char>(value[i]));
    return text;
}

template <typename Integer>
Integer ParseInteger(const std::wstring& value) {
    const std::string text = NumberText(value);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) {
        // After NumberText only a '-' can lead, so it alone decides between min and max when even
        // long long overflows.
        return !text.empty() && text[0] == '-' ? std::numeric_limits<Integer>::min()
                                               : std::numeric_limits<Integer>::max();
    }
    if (error != std::errc())
        return 0;
    if (number > std::numeric_limits<Integer>::max())
        return std::numeric_limits<Integer>::max();
    if (number < std::numeric_limits<Integer>::min())
        return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(number);
}

double ParseDouble(const std::wstring& value) {
    const std::string text = NumberText(value);
    double number = 0;
    // The end pointer is not checked, so "3.5kg" reads as 3.5; text that does not start with a
    // number gives 0.0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() ? number : 0.0;
}

std::wstring FixedText(double value) {
    // 512 characters hold the longest fixed text of a double: up to 309 integer digits, the point
    // and six decimals.
    char buffer[512];
    // Fixed format with six decimals matches "%f": 1.5 is written as "1.500000".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return L"0.000000";
    return std::wstring(buffer, end);
}

}  // namespace

void CFileIni::SetFile(const std::wstring& path) {
    m_filePath = path;
    // O_EXCL: a file that appears in the meantime is left alone.
    const CUniqueFd fd(open(PathToSystem(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.IsValid())
        return;
    // FF FE is the UTF-16LE byte-order mark.
    const char bom[] = {'\xFF', '\xFE'};
    const ssize_t written = write(fd.Get(), bom, sizeof bom);
    (void)written;  // an empty file is read and written as UTF-16LE all the same
}

void CFileIni::SetSection(const std::wstring& section) { m_section = section; }

bool CFileIni::ReadFile() {
    // The new document replaces the cached one even when reading fails, so the Gets then answer
    // from it (defaults) rather than from the file.
    auto document = std::make_shared<CProfileDocument>();
    const bool read = ReadPrivateProfileFile(m_filePath, *document);
    if (!read)
        m_errorText = L"CFileIni::ReadFile: \"" + m_filePath + L"\" not read: " + Utf82Unicode(std::strerror(errno));
    m_readFile = std::move(document);
    return read;
}

void CFileIni::ForgetFile() { m_readFile.reset(); }

void CFileIni::BeginWrite() { m_pendingWrites.emplace(); }

bool CFileIni::CommitWrite() {
    if (!m_pendingWrites)
        return true;
    // The queue is taken and batching ends before the write, so after a failed commit the
    // collected edits are gone and later writes go straight to the file.
    const std::vector<PrivateProfileEdit> edits = std::move(*m_pendingWrites);
    m_pendingWrites.reset();
    if (!WritePrivateProfileEdits(m_filePath, edits)) {
        m_errorText =
            L"CFileIni::CommitWrite: \"" + m_filePath + L"\" not written: " + Utf82Unicode(std::strerror(errno));
        return false;
    }
    return true;
}

std::wstring CFileIni::ReadValue(const std::wstring& key) const {
    // Only the cached lookup trims blanks from section and key; a missing key and an empty value
    // both give an empty string.
    if (m_readFile)
        return m_readFile->Find(CProfileDocument::TrimBlanks(m_section), CProfileDocument::TrimBlanks(key))
            .value_or(std::wstring());
    std::wstring value;
    ReadPrivateProfileString(m_section, key, value, m_filePath);
    return value;
}

bool CFileIni::Write(const std::wstring& key, const wchar_t* value) {
    if (m_pendingWrites) {
        // A null value is queued as an empty optional, the edit's form of deletion.
        m_pendingWrites->push_back(
            {m_section, key, value ? std::optional<std::wstring>(value) : std::optional<std::wstring>()});
        return true;
    }
    return WritePrivateProfileStringW(m_section.c_str(), key.c_str(), value, m_filePath.c_str());
}

std::wstring CFileIni::GetString(const std::wstring& key, const std::wstring& defaultValue) const {
    const std::wstring value = ReadValue(key);
    return value.empty() ? defaultValue : value;
}

int CFileIni::GetInt(const std::wstring& key, int defaultValue) const {
    const std::wstring value = ReadValue(key);
    return value.empty() ? defaultValue : ParseInteger<int>(value);
}

int64_t CFileIni::GetInt64(const std::wstring& key, int64_t defaultValue) const {
    const std::wstring value = ReadValue(key);
    return value.empty() ? defaultValue : ParseInteger<int64_t>(value);
}

double CFileIni::GetDouble(const std::wstring& key, double defaultValue) const {
    const std::wstring value = ReadValue(key);
    return value.empty() ? defaultValue : ParseDouble(value);
}

float CFileIni::GetFloat(const std::wstring& key, float defaultValue) const {
    // The float default is widened to double and narrowed back unchanged.
    return static_cast<float>(GetDouble(key, defaultValue));
}

bool CFileIni::GetBool(const std::wstring& key, bool defaultValue) const {
    const std::wstring value = ReadValue(key);
    // "2" gives true; "0", "-1" and "yes" (which parses as 0) give false.
    return value.empty() ? defaultValue : ParseInteger<int>(value) >= 1;
}

int CFileIni::GetProfileInt(const std::wstring& key, int defaultValue) const {
    // From the cache, an empty value that exists parses to 0 instead of the default, unlike
    // GetInt.
    if (m_readFile) {
        const std::optional<std::wstring> value =
            m_readFile->Find(CProfileDocument::TrimBlanks(m_section), CProfileDocument::TrimBlanks(key));
        return value ? ParseInteger<int>(*value) : defaultValue;
    }
    return GetPrivateProfileIntW(m_section.c_str(), key.c_str(), defaultValue, m_filePath.c_str());
}

std::vector<std::wstring> CFileIni::GetStringList(const std::wstring& key, const std::wstring& delimiters) const {
    const std::wstring value = ReadValue(key);
    return value.empty() ? std::vector<std::wstring>() : SplitList(value, delimiters);
}

bool CFileIni::WriteString(const std::wstring& key, const std::wstring& value) {
    // Checked before Write, so the refusal happens at once even while writes are being collected.
    if (value.find_first_of(L"\r\n") != std::wstring::npos) {
        m_errorText = L"CFileIni::WriteString: the value of \"" + key + L"\" holds a line break";
        return false;
    }
    // While writes are being collected Write always succeeds; only an immediate write can fail
    // here and leave errno set.
    if (!Write(key, value.c_str())) {
        m_errorText = L"CFileIni::WriteString: \"" + key + L"\" not written to \"" + m_filePath + L"\": " +
                      Utf82Unicode(std::strerror(errno));
        return false;
    }
    return true;
}

bool CFileIni::WriteString(const std::wstring& key, const wchar_t* value) {
    // A non-null value goes through the string overload so that it gets the line-break check.
    if (value != nullptr)
        return WriteString(key, std::wstring(value));
    if (!Write(key, nullptr)) {
        m_errorText = L"CFileIni::WriteString: \"" + key + L"\" not deleted from \"" + m_filePath + L"\": " +
                      Utf82Unicode(std::strerror(errno));
        return false;
    }
    return true;
}

bool CFileIni::WriteInt(const std::wstring& key, int value) { return WriteString(key, std::to_wstring(value)); }

bool CFileIni::WriteInt64(const std::wstring& key, int64_t value) { return WriteString(key, std::to_wstring(value)); }

bool CFileIni::WriteDouble(const std::wstring& key, double value) { return WriteString(key, FixedText(value)); }

bool CFileIni::WriteFloat(const std::wstring& key, float value) { return WriteDouble(key, value); }

bool CFileIni::WriteBool(const std::wstring& key, bool value) { return WriteString(key, value ? L"1" : L"0"); }

// Only the low byte is kept: 300 is written as "44" and -1 as "255".
bool CFileIni::WriteByte(const std::wstring& key, int value) { return WriteString(key, std::to_wstring(value & 0xFF)); }

bool CFileIni::WriteStringList(const std::wstring& key, const std::vector<std::wstring>& list,
                               const std::wstring& separator) {
    std::wstring joined;
    // An empty list is written as an empty value, which GetStringList reads back as an empty list;
    // ["a", ""] is written as "a,".
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += list[i];
    }
    return WriteString(key, joined);
}

std::vector<std::wstring> CFileIni::SplitList(const std::wstring& text, const std::wstring& delimiters) {
    std::vector<std::wstring> pieces;
    SplitString(text, delimiters, pieces, true);
    // Unlike SplitString, an empty rest after the last delimiter is a piece too.
    if (text.empty() || delimiters.find(text.back()) != std::wstring::npos)
        pieces.emplace_back();
    return pieces;
}
