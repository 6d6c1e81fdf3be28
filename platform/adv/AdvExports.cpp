// The four exports of "adv.so". The second manager exists for the library's
// other clients; the program only looks its pair up.
#include "platform/adv/CAdvertiseMgr.h"

namespace {

CAdvertiseMgr* g_manager = nullptr;
CAdvertiseMgr* g_manager2 = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL() {
    if (!g_manager)
        g_manager = new CAdvertiseMgr;
    return g_manager;
}

__attribute__((visibility("default"))) void releaseBLLAdvertiseMgrDLL() {
    delete g_manager;
    g_manager = nullptr;
}

__attribute__((visibility("default"))) void* getBLLAdvertiseMgrDLL2() {
    if (!g_manager2)
        g_manager2 = new CAdvertiseMgr;
    return static_cast<IBLLAdvertiseMgr*>(g_manager2);
}

__attribute__((visibility("default"))) void releaseBLLAdvertiseMgrDLL2(void* manager) {
    if (manager && manager == static_cast<IBLLAdvertiseMgr*>(g_manager2)) {
        delete g_manager2;
        g_manager2 = nullptr;
    }
}
}
