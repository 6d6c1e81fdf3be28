#pragma once

#include <utility>

namespace SOUI {

// An owning pointer to an object that counts its own references (AddRef and
// Release). Copying adds a reference, destruction drops one; the object deletes
// itself when the last one goes. Thread rule: one pointer is used by one thread
// at a time; different pointers to the same object may live on different threads
// when the object's count is atomic (CRefCounted's is).
template <class T>
class CRefPtr {
public:
    CRefPtr() = default;
    CRefPtr(std::nullptr_t) {}
    // Adds a reference to p (a new object starts with none).
    explicit CRefPtr(T* p) : m_p(p) {
        if (m_p)
            m_p->AddRef();
    }
    CRefPtr(const CRefPtr& other) : CRefPtr(other.m_p) {}
    CRefPtr(CRefPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
    CRefPtr(const CRefPtr<U>& other) : CRefPtr(other.get()) {}
    ~CRefPtr() { reset(); }

    CRefPtr& operator=(const CRefPtr& other) {
        CRefPtr(other).swap(*this);
        return *this;
    }
    CRefPtr& operator=(CRefPtr&& other) noexcept {
        CRefPtr(std::move(other)).swap(*this);
        return *this;
    }
    CRefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(CRefPtr& other) noexcept { std::swap(m_p, other.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    friend bool operator==(const CRefPtr& a, const CRefPtr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const CRefPtr& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

// Makes a new object and hands out the first reference.
template <class T, class... Args>
CRefPtr<T> MakeRef(Args&&... args) {
    return CRefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace SOUI
