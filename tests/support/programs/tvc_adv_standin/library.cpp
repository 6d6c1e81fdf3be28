// The stand-in ad library: the four exports of "adv.so" (each one can be left
// out at build time) and a manager that appends every call it gets to a log
// ("SetAdvertiseUI;OnAdClick(a|b|c);..."), read through "AdvStandInLog".
// "AdvStandInReportStatus" makes the manager report a status text to the
// registered bridge from the caller's thread, as the real library does from
// its own.
#include <mutex>
#include <string>

#include "platform/adv/IBLLAdvertiseMgr.h"
#include "platform/adv/IBLLAdvertiseMgrInterface.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::string g_log;                              // guarded by g_mutex
IBLLAdvertiseMgrInterface* g_bridge = nullptr;  // guarded by g_mutex

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

void Record(const std::string& entry) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log += entry + ";";
}

class StandInManager final : public IBLLAdvertiseMgr {
public:
    void Reserved0() override { Record("Reserved0"); }
    void OnAdClick(const wchar_t* arg0, const wchar_t* arg1, const wchar_t* arg2) override {
        Record("OnAdClick(" + Narrow(arg0) + "|" + Narrow(arg1) + "|" + Narrow(arg2) + ")");
    }
    void SetAdvertiseUI(IBLLAdvertiseMgrInterface* bridge) override {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_bridge = bridge;
        }
        Record(bridge ? "SetAdvertiseUI" : "SetAdvertiseUI(null)");
    }
    void SetUserId(const wchar_t* userId) override { Record("SetUserId(" + Narrow(userId) + ")"); }
};

StandInManager g_manager;

}  // namespace

#ifndef STANDIN_WITHOUT_GET
STANDIN_EXPORT IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL() {
    Record("get");
    return &g_manager;
}
#endif

#ifndef STANDIN_WITHOUT_GET2
STANDIN_EXPORT void* getBLLAdvertiseMgrDLL2() {
    Record("get2");
    return nullptr;
}
#endif

#ifndef STANDIN_WITHOUT_RELEASE
STANDIN_EXPORT void releaseBLLAdvertiseMgrDLL() { Record("release"); }
#endif

#ifndef STANDIN_WITHOUT_RELEASE2
STANDIN_EXPORT void releaseBLLAdvertiseMgrDLL2(void*) { Record("release2"); }
#endif

STANDIN_EXPORT const char* AdvStandInLog() {
    static thread_local std::string copy;
    std::lock_guard<std::mutex> lock(g_mutex);
    copy = g_log;
    return copy.c_str();
}

STANDIN_EXPORT void AdvStandInClearLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.clear();
}

// False when no bridge is registered.
STANDIN_EXPORT bool AdvStandInReportStatus(const wchar_t* text) {
    IBLLAdvertiseMgrInterface* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        bridge = g_bridge;
    }
    if (!bridge)
        return false;
    bridge->OnAdStatus(text);
    return true;
}
