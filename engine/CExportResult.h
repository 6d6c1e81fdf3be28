#pragma once

#include <map>
#include <string>
#include <vector>

// The outcome of one run: files started per extension, successes, failures and cancellations,
// and the failed or cancelled files grouped by reason (reasons in the order of their texts).
// Single-threaded: the UI thread fills and reads it.
class CExportResult {
public:
    void Reset();
    // Adds n to the total and, when the path has an extension, to that extension's count.
    // Returns the total.
    int AddFileCount(const std::wstring& path, int n);
    void AddTotal(int n) { m_total += n; }
    void AddSuccess(const std::wstring& path);
    // Lists a non-empty path under the reason ("未知错误" when empty); counts the failure always.
    void AddFailureReason(const std::wstring& path, const std::wstring& reason);
    // Lists a non-empty path under the reason ("用户取消" when empty); counts it always.
    void AddCancelled(const std::wstring& path, const std::wstring& reason);

    std::map<std::wstring, std::wstring> GetCountsAsText() const;
    int GetTotal() const { return m_total; }
    int GetSuccessCount() const { return m_successes; }
    int GetFailureCount() const { return m_failures; }
    int GetCancelCount() const { return m_cancellations; }
    const std::map<std::wstring, std::vector<std::wstring>>& GetReasons() const { return m_reasons; }

private:
    std::map<std::wstring, int> m_countsByType;
    std::map<std::wstring, std::vector<std::wstring>> m_reasons;
    int m_total = 0;
    int m_successes = 0;
    int m_failures = 0;
    int m_cancellations = 0;
};
