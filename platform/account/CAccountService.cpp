/*
 * Keeps the installation's identity in a per-user data folder. A random install id lives in
 * install.id and a remembered user id in user.id. A machine id is derived by HMAC-SHA256 from a
 * machine-id file or, failing that, from the install id. m_mutex guards the cached ids and the
 * files written; GetMachineId releases it before hashing because it may call GetInstallId, which
 * locks again. Instance gives one process-wide object with default options.
 */
#include "platform/account/CAccountService.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/win/AtomicFileWrite.h"
#include "platform/win/PrivateProfile.h"
#include "platform/win/UnicodeCodec.h"

#ifndef TVC_PRODUCT_VERSION
// Used only when the options carry no version.
#define TVC_PRODUCT_VERSION "1.0.0.0"
#endif

namespace {

// Serves as the folder name and as the HMAC message, so changing it changes every machine id.
constexpr const char* kProductFolder = "TarvoTextVoiceConverter";
constexpr const char* kInstallIdFile = "install.id";
constexpr const char* kUserIdFile = "user.id";

std::string Hex(const unsigned char* bytes, size_t size) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

bool IsId(const std::string& text) {
    // Accepts exactly 32 upper-case hexadecimal digits, the form RandomId writes. Lower-case text
    // fails, and the file is then replaced.
    if (text.size() != 32)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string RandomId() {
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        // Loops because getrandom may return fewer bytes than asked for or be interrupted.
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::abort();  // the kernel's random source is gone: nothing sane is left to do
        got += static_cast<size_t>(n);
    }
    return Hex(bytes, sizeof bytes);
}

// The first line of a small file, without blanks around it; empty when unreadable.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    // Blanks and a trailing '\r' are trimmed, so a file saved with CRLF still reads back the id.
    size_t begin = line.find_first_not_of(" \t\r");
    size_t end = line.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : line.substr(begin, end - begin + 1);
}

std::string DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string root;
    // A relative XDG_DATA_HOME is ignored. With HOME unset, the root becomes "/.local/share".
    if (xdg && *xdg == '/') {
        root = xdg;
    } else {
        const char* home = std::getenv("HOME");
        root = std::string(home ? home : "") + "/.local/share";
    }
    return root + "/" + kProductFolder;
}

// mkdir -p of an absolute path; true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path) {
    // Each prefix ending before a '/' is created, so "/a/b" makes "/a" then "/a/b"; starting at 1
    // skips the root. A plain file of that name passes mkdir with EEXIST but fails the final stat.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Widens byte by byte for the ASCII ids. A non-ASCII byte lands outside the user-id alphabet and
// fails IsWellFormedUserId.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

CAccountService& CAccountService::Instance() {
    static CAccountService s_service{Options{}};
    return s_service;
}

CAccountService::CAccountService(Options options)
    : m_options(std::move(options)),
      m_usage(std::make_unique<CUsageChannel>(DataFolder() + "/usage_events.log")) {}

std::string CAccountService::DataFolder() const {
    return m_options.dataFolder.empty() ? DefaultDataFolder() : m_options.dataFolder;
}

std::string CAccountService::InstallIdPath() const { return DataFolder() + "/" + kInstallIdFile; }

std::wstring CAccountService::GetCustomerServiceUrl() const {
    if (!m_options.customerServiceUrl.empty())
        return m_options.customerServiceUrl;
    return ReadServiceValue(L"Account", L"CustomerServiceUrl");
}

std::wstring CAccountService::ReadServiceValue(const std::wstring& section, const std::wstring& key) const {
    std::string programFolder;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        programFolder.assign(exe, static_cast<size_t>(n));
        // readlink writes no terminator, hence the explicit length. The program folder is the path
        // up to its last '/'.
        programFolder.erase(programFolder.rfind('/'));
    }
    // The data folder is tried before the program folder, and the first non-empty value wins.
    for (const std::string& folder : {DataFolder(), programFolder}) {
        if (folder.empty())
            continue;
        std::wstring value;
        if (ReadPrivateProfileString(section, key, value, platform::Utf8ToWide(folder + "/service.ini")) &&
            !value.empty())
            return value;
    }
    return {};
}

bool CAccountService::IsWellFormedUserId(const std::wstring& userId) {
    if (userId.empty() || userId.size() > 64)
        return false;
    for (wchar_t c : userId) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'-' ||
              c == L'_'))
            return false;
    }
    return true;
}

std::wstring CAccountService::GetRememberedUserId() {
    std::lock_guard lock(m_mutex);
    const std::wstring id = Widen(ReadFirstLine(DataFolder() + "/" + kUserIdFile));
    return IsWellFormedUserId(id) ? id : std::wstring();
}

bool CAccountService::RememberUserId(const std::wstring& userId) {
    std::lock_guard lock(m_mutex);
    const std::string path = DataFolder() + "/" + kUserIdFile;
    if (userId.empty())
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    if (!IsWellFormedUserId(userId) || !MakeFolders(DataFolder()))
        return false;
    return WriteFileAtomically(path, std::string(userId.begin(), userId.end()) + "\n", 0600, AtomicWriteMode::Replace);
}

std::string CAccountService::LoadOrCreateInstallId() {
    const std::string path = InstallIdPath();
    std::string existing = ReadFirstLine(path);
    if (IsId(existing))
        return existing;

    // When the folder cannot be made, the new id is returned without being saved, so a later
    // process draws another.
    std::string id = RandomId();
    std::string folder = path.substr(0, path.rfind('/'));
    if (!MakeFolders(folder))
        return id;
    const std::string line = id + "\n";
    // A missing file is created only if still absent, and a failure other than EEXIST leaves the
    // id unsaved.
    if (!existing.empty()) {
        // A malformed file is replaced as a whole.
        WriteFileAtomically(path, line, 0600, AtomicWriteMode::Replace);
    } else if (!WriteFileAtomically(path, line, 0600, AtomicWriteMode::CreateNew) && errno == EEXIST) {
        // Another process made it first: its id wins, unless it is malformed.
        std::string theirs = ReadFirstLine(path);
        if (IsId(theirs))
            id = theirs;
        else
            WriteFileAtomically(path, line, 0600, AtomicWriteMode::Replace);
    }
    return id;
}

std::wstring CAccountService::GetInstallId() {
    std::lock_guard lock(m_mutex);
    // Loaded once per object; later calls return the cached value.
    if (m_installId.empty())
        m_installId = LoadOrCreateInstallId();
    return Widen(m_installId);
}

std::wstring CAccountService::GetMachineId() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_machineId.empty())
            return Widen(m_machineId);
    }
    std::string source = ReadFirstLine(m_options.machineIdFile);
    if (source.empty())
        source = ReadFirstLine(m_options.fallbackMachineIdFile);
    // Without a readable machine-id file, the machine id rests on the install id.
    if (source.empty()) {
        std::wstring installId = GetInstallId();
        source = "install:" + std::string(installId.begin(), installId.end());
    }

    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The source text is the HMAC key and the folder name is the message. Only the first 16 of the
    // 32 bytes are kept, giving 32 hex digits.
    HMAC(EVP_sha256(), source.data(), static_cast<int>(source.size()),
         reinterpret_cast<const unsigned char*>(kProductFolder), std::char_traits<char>::length(kProductFolder), mac,
         &size);
    std::lock_guard lock(m_mutex);
    m_machineId = Hex(mac, 16);
    return Widen(m_machineId);
}

std::wstring CAccountService::GetVersionInformation() const {
    return m_options.version.empty() ? Widen(TVC_PRODUCT_VERSION) : m_options.version;
}
