/*
 * Creates a unique directory with mkdtemp, hands out paths and writes files inside it, and deletes
 * the whole tree on destruction; ReadFileBytes wraps ReadWholeFile for tests.
 */
#include "tests/support/CTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/win/ReadWholeFile.h"

CTempFolder::CTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tvc-test-XXXXXX";
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the X characters in place, so
    // it needs this writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr)
        m_path = buffer.data();
}

CTempFolder::~CTempFolder() {
    if (m_path.empty())
        return;
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string CTempFolder::File(const std::string& name) const { return m_path + "/" + name; }

bool CTempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}
