#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "engine/QxVector.h"
#include "engine/TaskJobs.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"

// A job list shared between threads: jobs keyed by their input path, in the
// order they were added. Every operation holds the list's mutex for its whole
// run and hands out copies. Removing a job or clearing the list deletes the
// work files of the jobs that leave it (under the lock). Work-file names are
// kept unique among the listed jobs as well as on disk.
// JOB is CLongTextJob or CMediaTextJob; ITEM its row part.
template <typename JOB, typename ITEM>
class CLockedTaskList {
public:
    int IndexOf(const std::wstring& key) const {
        std::lock_guard lock(m_mutex);
        return m_jobs.IndexOf(key);
    }

    int Count() const {
        std::lock_guard lock(m_mutex);
        return m_jobs.Size();
    }

    // Replaces the job with the same path in place (its work files stay), or
    // appends it. A work-file name already used by another listed job is
    // replaced by a free one first.
    void Add(JOB job) {
        std::lock_guard lock(m_mutex);
        const int replaced = m_jobs.IndexOf(job.path);
        std::set<std::wstring> taken;
        for (int i = 0; i < m_jobs.Size(); ++i) {
            if (i == replaced)
                continue;
            for (std::wstring* file : m_jobs.At(i).WorkFiles())
                if (!file->empty())
                    taken.insert(*file);
        }
        for (std::wstring* file : job.WorkFiles()) {
            if (file->empty() || !taken.count(*file))
                continue;
            // This job's own reservation of the name is an empty file; drop it.
            if (GetFileSizeByName(*file) == 0)
                DeleteFileIfExists(*file);
            *file = FreeWorkName(*file, taken);
            taken.insert(*file);
        }
        m_jobs.Set(job.path, job);
    }

    JOB Get(const std::wstring& key) const {
        std::lock_guard lock(m_mutex);
        const int i = m_jobs.IndexOf(key);
        return i < 0 ? JOB() : m_jobs.At(i);
    }

    JOB GetAt(int i) const {
        std::lock_guard lock(m_mutex);
        return InRange(i) ? m_jobs.At(i) : JOB();
    }

    ITEM GetItem(const std::wstring& key) const {
        std::lock_guard lock(m_mutex);
        const int i = m_jobs.IndexOf(key);
        return i < 0 ? ITEM() : static_cast<const ITEM&>(m_jobs.At(i));
    }

    ITEM GetItemAt(int i) const {
        std::lock_guard lock(m_mutex);
        return InRange(i) ? static_cast<const ITEM&>(m_jobs.At(i)) : ITEM();
    }

    // The first job; for jobs with a `started` mark, the first not started.
    JOB First() const {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < m_jobs.Size(); ++i) {
            const JOB& job = m_jobs.At(i);
            if constexpr (requires { job.started; }) {
                if (job.started != 0)
                    continue;
            }
            return job;
        }
        return JOB();
    }

    bool Set(const std::wstring& key, const JOB& job) {
        std::lock_guard lock(m_mutex);
        const int i = m_jobs.IndexOf(key);
        if (i < 0)
            return false;
        m_jobs.At(i) = job;
        return true;
    }

    // Changes the job of the key in place, under the lock; false when it is not listed.
    template <typename CHANGE>
    bool Change(const std::wstring& key, CHANGE change) {
        std::lock_guard lock(m_mutex);
        const int i = m_jobs.IndexOf(key);
        if (i < 0)
            return false;
        change(m_jobs.At(i));
        return true;
    }

    bool SetAt(int i, const JOB& job) {
        std::lock_guard lock(m_mutex);
        if (!InRange(i))
            return false;
        m_jobs.At(i) = job;
        return true;
    }

    int RemoveAt(int i) {
        std::lock_guard lock(m_mutex);
        RemoveLocked(i);
        return 1;
    }

    int Remove(const std::wstring& key) {
        std::lock_guard lock(m_mutex);
        RemoveLocked(m_jobs.IndexOf(key));
        return 1;
    }

    void Clear() {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < m_jobs.Size(); ++i)
            m_jobs.At(i).DeleteWorkFiles();
        m_jobs.Clear();
    }

    // Gives the job of oldKey the further key newKey (when newKey is free).
    void AddKey(const std::wstring& oldKey, const std::wstring& newKey) {
        std::lock_guard lock(m_mutex);
        m_jobs.AddKey(oldKey, newKey);
    }

    void AddKeyAt(int i, const std::wstring& key) {
        std::lock_guard lock(m_mutex);
        m_jobs.AddKeyAt(i, key);
    }

    // Returns the previous progress, 0 when absent.
    double SetProgress(const std::wstring& key, double progress) {
        std::lock_guard lock(m_mutex);
        return ExchangeProgress(m_jobs.IndexOf(key), progress);
    }

    double SetProgressAt(int i, double progress) {
        std::lock_guard lock(m_mutex);
        return ExchangeProgress(i, progress);
    }

    void ResetProgress() { SetAllProgress(0.0); }

    void SetAllProgress(double progress) {
        ForEachJob([progress](JOB& job) { job.progress = progress; });
    }

    void SetStatus(const std::wstring& key, int status) {
        std::lock_guard lock(m_mutex);
        const int i = m_jobs.IndexOf(key);
        if (i >= 0)
            m_jobs.At(i).status = status;
    }

    void SetStatusAt(int i, int status) {
        std::lock_guard lock(m_mutex);
        if (InRange(i))
            m_jobs.At(i).status = status;
    }

    void SetAllStatus(int status) {
        ForEachJob([status](JOB& job) { job.status = status; });
    }

    // Returns the previous button state, -2 when absent.
    int SetActionState(const std::wstring& key, int state) {
        std::lock_guard lock(m_mutex);
        return ExchangeActionState(m_jobs.IndexOf(key), state);
    }

    int SetActionStateAt(int i, int state) {
        std::lock_guard lock(m_mutex);
        return ExchangeActionState(i, state);
    }

    void SetAllActionState(int state) {
        ForEachJob([state](JOB& job) { job.actionState = state; });
    }

private:
    template <typename CHANGE>
    void ForEachJob(CHANGE change) {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < m_jobs.Size(); ++i)
            change(m_jobs.At(i));
    }

    // The helpers below read and change m_jobs: callers hold m_mutex.
    bool InRange(int i) const { return i >= 0 && i < m_jobs.Size(); }

    void RemoveLocked(int i) {
        if (!InRange(i))
            return;
        m_jobs.At(i).DeleteWorkFiles();
        m_jobs.RemoveAt(i);
    }

    double ExchangeProgress(int i, double progress) {
        if (!InRange(i))
            return 0;
        return std::exchange(m_jobs.At(i).progress, progress);
    }

    int ExchangeActionState(int i, int state) {
        if (!InRange(i))
            return -2;
        return std::exchange(m_jobs.At(i).actionState, state);
    }

    // The first of name(0).ext, name(1).ext, ... that no listed job uses,
    // reserved on disk.
    static std::wstring FreeWorkName(const std::wstring& path, const std::set<std::wstring>& taken) {
        const size_t slash = path.rfind(L'/');
        const size_t dot = path.rfind(L'.');
        const bool hasExt = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
        const std::wstring stem = hasExt ? path.substr(0, dot) : path;
        const std::wstring ext = hasExt ? path.substr(dot) : std::wstring();
        for (int n = 0;; ++n) {
            const std::wstring candidate = stem + L"(" + std::to_wstring(n) + L")" + ext;
            if (taken.count(candidate))
                continue;
            std::wstring reserved = MakeUniqueFilePath(candidate, false);
            if (!taken.count(reserved))
                return reserved;
            // Reserved on disk but named by another listed job: the empty file
            // is ours and must not stay behind.
            DeleteFileIfExists(reserved);
        }
    }

    mutable std::mutex m_mutex;          // held by every public operation for its whole length
    QxVector<std::wstring, JOB> m_jobs;  // guarded by m_mutex, with every job's fields
};

using CLongTextJobList = CLockedTaskList<CLongTextJob, CLongTextItem>;
using CMediaTextJobList = CLockedTaskList<CMediaTextJob, CMediaTextItem>;
