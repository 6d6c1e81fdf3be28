#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/adv/IBLLAdvertiseMgr.h"

// The ad manager of our own "adv.so": it keeps the bridge the program
// registers, writes each click of the ad page to standard error as one line
// and reports no status (it has no ad server to follow). The user id is kept
// for the next click and never written anywhere.
// Thread-safe: the program calls it from the UI thread, the bridge may be
// read from any thread.
class CAdvertiseMgr final : public IBLLAdvertiseMgr {
public:
    void Reserved0() override {}
    void OnAdClick(const wchar_t* arg0, const wchar_t* arg1, const wchar_t* arg2) override;
    void SetAdvertiseUI(IBLLAdvertiseMgrInterface* bridge) override { m_bridge = bridge; }
    void SetUserId(const wchar_t* userId) override;

    IBLLAdvertiseMgrInterface* GetAdvertiseUI() const { return m_bridge; }

private:
    std::atomic<IBLLAdvertiseMgrInterface*> m_bridge{nullptr};
    std::mutex m_mutex;
    std::wstring m_userId;  // guarded by m_mutex
};
