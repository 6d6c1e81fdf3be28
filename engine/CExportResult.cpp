/*
 * Tallies one run's outcome: files started per extension and in total, plus success, failure and
 * cancellation counters, with each failed or cancelled non-empty path filed under its reason text.
 */
#include "engine/CExportResult.h"

#include "foundation/OutputFiles.h"

void CExportResult::Reset() {
    m_countsByType.clear();
    m_reasons.clear();
    m_total = 0;
    m_successes = 0;
    m_failures = 0;
    m_cancellations = 0;
}

int CExportResult::AddFileCount(const std::wstring& path, int n) {
    std::wstring ext = GetFileExt(path);
    if (!ext.empty())
        m_countsByType[ext] += n;
    m_total += n;
    return m_total;
}

void CExportResult::AddSuccess(const std::wstring&) { ++m_successes; }

void CExportResult::AddFailureReason(const std::wstring& path, const std::wstring& reason) {
    if (!path.empty())
        m_reasons[reason.empty() ? L"未知错误" : reason].push_back(path);
    ++m_failures;
}

void CExportResult::AddCancelled(const std::wstring& path, const std::wstring& reason) {
    if (!path.empty())
        m_reasons[reason.empty() ? L"用户取消" : reason].push_back(path);
    ++m_cancellations;
}

std::map<std::wstring, std::wstring> CExportResult::GetCountsAsText() const {
    std::map<std::wstring, std::wstring> texts;
    // Each count becomes decimal text under its extension key, e.g. 3 becomes "3".
    for (const auto& [ext, count] : m_countsByType)
        texts[ext] = std::to_wstring(count);
    return texts;
}
