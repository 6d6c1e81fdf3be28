#include "engine/CErrorLog.h"

#include <algorithm>
#include <regex>

#include "foundation/FileHandle.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"

namespace {

constexpr const wchar_t* kHidden = L"***";

// A name that announces a secret, its separator and the value after it. The character before the
// name must not belong to a word, so that "monkey: x" stays as it is.
const std::wregex& SecretValuePattern() {
    static const std::wregex pattern(
        LR"((^|[^A-Za-z0-9_])((?:access_?token|refresh_?token|token|app_?key|api_?key|secret_?key|access_?key_?id|)"
        LR"(access_?key_?secret|client_?secret|secret|key|signature|sign|password)["']?\s*[=:]\s*["']?))"
        LR"([^&\s"',;}<>]+)",
        std::regex::ECMAScript | std::regex::icase);
    return pattern;
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::wstring CErrorLog::DefaultPath() {
    const std::wstring folder = GetDataFolder();
    return folder.empty() ? std::wstring() : folder + L"Error.log";
}

void CErrorLog::AddSecret(const std::wstring& secret) {
    if (secret.size() < kMinSecretLength)
        return;
    std::lock_guard lock(m_mutex);
    // Longest first: a secret that holds an older, shorter one is hidden whole.
    const auto at = std::find_if(m_secrets.begin(), m_secrets.end(),
                                 [&](const std::wstring& s) { return s.size() < secret.size(); });
    if (std::find(m_secrets.begin(), m_secrets.end(), secret) == m_secrets.end())
        m_secrets.insert(at, secret);
}

std::wstring CErrorLog::Redact(const std::wstring& line) const {
    std::wstring text = line;
    {
        std::lock_guard lock(m_mutex);
        for (const std::wstring& secret : m_secrets)
            ReplaceAll(text, secret, kHidden);
    }
    return std::regex_replace(text, SecretValuePattern(), std::wstring(L"$1$2") + kHidden);
}

bool CErrorLog::Append(const std::wstring& line) {
    if (m_path.empty())
        return false;
    const std::string bytes = WideByte2Acsi(Redact(line));
    std::lock_guard lock(m_mutex);
    UniqueFile file = OpenFile(m_path, "a+");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return fclose(file.release()) == 0 && written;
}
