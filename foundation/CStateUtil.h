#pragma once

#include <cstdint>

// A 32-bit set of flag bits. Owners give the bits their meaning; the class only
// sets, adds, removes and tests them. Not thread-safe: one thread changes a set,
// and a copy handed to another thread is a snapshot.
class CStateUtil {
public:
    CStateUtil() = default;
    CStateUtil(const CStateUtil&) = default;
    CStateUtil& operator=(const CStateUtil&) = default;
    virtual ~CStateUtil() = default;

    virtual void SetState(uint32_t bits);
    virtual void AddState(uint32_t bits);
    virtual void RemoveState(uint32_t bits);
    // True when every given bit is set (an all-of test); true for 0.
    virtual bool HasState(uint32_t bits) const;

    uint32_t GetState() const { return m_state; }

private:
    uint32_t m_state = 0;
};
