#pragma once

#include <mutex>
#include <string>
#include <vector>

// The run's error log: failure lines of the conversion tasks, appended to a file in the ANSI
// code page (a character it cannot hold becomes '?').
//
// A line never carries a secret: every registered secret, and the value of anything that reads
// as a key, token, secret, signature or password ("token=...", "\"access_token\":\"...\""), is
// written as "***". Server replies and library messages end up in error texts, and those may
// echo what the request carried.
//
// Threads: any; one mutex orders the lines and guards the secrets. A file that cannot be opened
// only skips the line.
class CErrorLog {
public:
    static constexpr size_t kMinSecretLength = 4;  // characters; shorter values are not registered

    explicit CErrorLog(std::wstring path) : m_path(std::move(path)) {}
    CErrorLog(const CErrorLog&) = delete;
    CErrorLog& operator=(const CErrorLog&) = delete;

    // "Error.log" in the product data folder; empty when the data folder is unknown.
    static std::wstring DefaultPath();

    // A value that must never reach the log.
    void AddSecret(const std::wstring& secret);
    // Appends the line as it is given (the caller ends it with "\n"); false when nothing was
    // written.
    bool Append(const std::wstring& line);
    // The line as Append writes it, before the code-page conversion.
    std::wstring Redact(const std::wstring& line) const;

    const std::wstring& GetPath() const { return m_path; }

private:
    const std::wstring m_path;
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_secrets;  // guarded by m_mutex
};
