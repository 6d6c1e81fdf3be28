#pragma once

#include <utility>

// A strong reference to a reference-counted kit object (AddRef/Release).
// Adopting a raw pointer takes a new reference unless told it already holds one.
namespace SOUI {

template <typename T>
class SAutoRefPtr {
public:
    SAutoRefPtr() = default;
    SAutoRefPtr(T* p) : m_p(p) {  // NOLINT: implicit like a raw pointer
        if (m_p)
            m_p->AddRef();
    }
    SAutoRefPtr(const SAutoRefPtr& o) : SAutoRefPtr(o.m_p) {}
    SAutoRefPtr(SAutoRefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <typename U>
    SAutoRefPtr(const SAutoRefPtr<U>& o) : SAutoRefPtr(o.get()) {}
    ~SAutoRefPtr() { reset(); }

    SAutoRefPtr& operator=(SAutoRefPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    // Takes over a reference the caller already holds (a fresh object).
    static SAutoRefPtr Adopt(T* p) {
        SAutoRefPtr r;
        r.m_p = p;
        return r;
    }

    void reset() {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    friend bool operator==(const SAutoRefPtr& a, const SAutoRefPtr& b) { return a.m_p == b.m_p; }

private:
    T* m_p = nullptr;
};

}  // namespace SOUI
