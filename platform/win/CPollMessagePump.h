#pragma once

#include <cstdint>

#include "platform/win/IMessagePump.h"

// The default pump: poll(2) on the calling thread's queue descriptor.
//
// Made on the thread whose queue it serves (the constructor creates that
// queue when needed). WaitForWork on that thread only; Wake from any thread.
class CPollMessagePump : public IMessagePump {
public:
    CPollMessagePump();

    void WaitForWork(Clock::time_point deadline) override;
    void Wake() override;

private:
    int m_fd = -1;               // the queue's descriptor; the queue owns it
    uint64_t m_queueThread = 0;  // the queue's id for WakeThread
};
