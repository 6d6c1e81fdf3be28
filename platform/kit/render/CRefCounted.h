#pragma once

#include <atomic>

namespace SOUI {

// Base of objects shared through CRefPtr. The count is atomic, so references
// may be taken and dropped on any thread (a bitmap decoded by a worker is drawn
// by the UI thread); the object itself is not made thread-safe by this.
// A new object starts with no reference: the first CRefPtr takes one.
class CRefCounted {
public:
    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;

    void AddRef() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the last reference goes.
    void Release() const {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_refs.load(std::memory_order_relaxed); }

protected:
    CRefCounted() = default;
    virtual ~CRefCounted() = default;

private:
    mutable std::atomic<int> m_refs{0};
};

}  // namespace SOUI
