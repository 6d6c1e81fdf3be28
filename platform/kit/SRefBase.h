#pragma once

#include <atomic>

namespace SOUI {

// A reference count for kit objects held through SAutoRefPtr: a new object
// holds one reference (its creator's), and the last Release deletes it.
class SRefBase {
public:
    SRefBase(const SRefBase&) = delete;
    SRefBase& operator=(const SRefBase&) = delete;

    long AddRef() { return ++m_refs; }
    long Release() {
        long left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    SRefBase() = default;
    virtual ~SRefBase() = default;

private:
    std::atomic<long> m_refs{1};
};

}  // namespace SOUI
