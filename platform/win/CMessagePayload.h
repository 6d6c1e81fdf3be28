#pragma once

#include <memory>
#include <utility>

// The owner of a posted message's heap record: frees it with its deleter when
// it goes, once. The message layer keeps one beside each posted message, so a
// record is freed after its handler returned, or when the message is dropped
// because its window or thread is gone, or when the post fails.
class CMessagePayload {
public:
    using Deleter = void (*)(void*);

    CMessagePayload() = default;
    CMessagePayload(void* data, Deleter deleter) : m_data(data), m_deleter(deleter) {}
    CMessagePayload(const CMessagePayload&) = delete;
    CMessagePayload& operator=(const CMessagePayload&) = delete;
    CMessagePayload(CMessagePayload&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_deleter(std::exchange(other.m_deleter, nullptr)) {}
    CMessagePayload& operator=(CMessagePayload&& other) noexcept {
        if (this != &other) {
            Reset();
            m_data = std::exchange(other.m_data, nullptr);
            m_deleter = std::exchange(other.m_deleter, nullptr);
        }
        return *this;
    }
    ~CMessagePayload() { Reset(); }

    // Adopts a unique_ptr's object with a deleter that matches its type.
    template <typename T>
    static CMessagePayload Adopt(std::unique_ptr<T> object) {
        return CMessagePayload(object.release(), [](void* p) { delete static_cast<T*>(p); });
    }

    void* Get() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }
    void Reset() {
        if (m_data && m_deleter)
            m_deleter(m_data);
        m_data = nullptr;
        m_deleter = nullptr;
    }

private:
    void* m_data = nullptr;
    Deleter m_deleter = nullptr;
};
