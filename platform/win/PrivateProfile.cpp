#include "platform/win/PrivateProfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/UnicodeCodec.h"

namespace {

std::mutex s_profileMutex;  // serialises every read-modify-write of a profile file

std::wstring_view TrimBlanks(std::wstring_view text) { return CProfileDocument::TrimBlanks(text); }

bool HasLineBreak(std::wstring_view text) { return text.find_first_of(L"\r\n") != std::wstring_view::npos; }

// Whether an edit keeps the file's lines as they are: names and values that would add or break
// lines are refused. A null key deletes the section, a null value the key.
bool IsAcceptedEdit(std::wstring_view section, const wchar_t* key, const wchar_t* value) {
    const std::wstring_view keyName = key ? TrimBlanks(key) : std::wstring_view();
    const std::wstring_view valueText = value ? std::wstring_view(value) : std::wstring_view();
    return !(
        section.empty() || HasLineBreak(section) || section.find(L']') != std::wstring_view::npos ||
        (key != nullptr && (keyName.empty() || HasLineBreak(keyName) || keyName.find(L'=') != std::wstring_view::npos ||
                            keyName.front() == L'[' || keyName.front() == L';')) ||
        HasLineBreak(valueText));
}

// Applies one accepted edit; true when the document changed.
bool ApplyEdit(CProfileDocument& document, std::wstring_view section, const wchar_t* key, const wchar_t* value) {
    if (key == nullptr)
        return document.DeleteSection(section);
    if (value == nullptr)
        return document.DeleteKey(section, TrimBlanks(key));
    document.Set(section, TrimBlanks(key), TrimBlanks(value));
    return true;
}

std::optional<std::wstring> ReadValue(std::wstring_view section, std::wstring_view key, std::wstring_view fileName) {
    CProfileDocument document;
    std::lock_guard lock(s_profileMutex);
    if (!document.Load(platform::WideToUtf8(fileName)))
        return std::nullopt;
    return document.Find(TrimBlanks(section), TrimBlanks(key));
}

}  // namespace

uint32_t GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                  wchar_t* buffer, uint32_t size, const wchar_t* fileName) {
    if (buffer == nullptr || size == 0)
        return 0;
    std::optional<std::wstring> value;
    if (section != nullptr && key != nullptr && fileName != nullptr)
        value = ReadValue(section, key, fileName);
    const std::wstring_view text =
        value ? std::wstring_view(*value) : (defaultValue ? std::wstring_view(defaultValue) : std::wstring_view());
    const size_t count = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<uint32_t>(count);
}

bool ReadPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring& value,
                              std::wstring_view fileName) {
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
    // Through a link: the document writes the link's target and keeps the link.
    const auto text = [](const wchar_t* name) { return name ? std::optional<std::wstring>(name) : std::nullopt; };
    return WritePrivateProfileEdits(fileName, {{section, text(key), text(value)}});
}

bool ReadPrivateProfileFile(std::wstring_view fileName, CProfileDocument& document) {
    std::lock_guard lock(s_profileMutex);
    return document.Load(platform::WideToUtf8(fileName));
}

bool WritePrivateProfileEdits(std::wstring_view fileName, const std::vector<PrivateProfileEdit>& edits) {
    for (const PrivateProfileEdit& edit : edits) {
        if (!IsAcceptedEdit(TrimBlanks(edit.section), edit.key ? edit.key->c_str() : nullptr,
                            edit.value ? edit.value->c_str() : nullptr)) {
            errno = EINVAL;
            return false;
        }
    }
    std::lock_guard lock(s_profileMutex);
    const std::string path = platform::WideToUtf8(fileName);
    CProfileDocument document;
    if (!document.Load(path))
        return false;
    bool changed = false;
    for (const PrivateProfileEdit& edit : edits) {
        changed = ApplyEdit(document, TrimBlanks(edit.section), edit.key ? edit.key->c_str() : nullptr,
                            edit.value ? edit.value->c_str() : nullptr) ||
                  changed;
    }
    return !changed || document.Save(path);
}
