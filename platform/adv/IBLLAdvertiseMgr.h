#pragma once

class IBLLAdvertiseMgrInterface;

// The ad manager that "adv.so" hands out. The slots of the table are the
// contract between the program and the library (declared in this order, no
// virtual destructor, so that the table holds exactly these slots). Texts are
// NUL-terminated wide texts that live for the call.
class IBLLAdvertiseMgr {
public:
    // The library's own; the program never calls it.
    virtual void Reserved0() = 0;
    // A click of the ad page with its three arguments (each may be empty, none null).
    virtual void OnAdClick(const wchar_t* arg0, const wchar_t* arg1, const wchar_t* arg2) = 0;
    // Registers the bridge; the manager calls it from then on (null: no bridge).
    virtual void SetAdvertiseUI(IBLLAdvertiseMgrInterface* bridge) = 0;
    // The current user, handed over before each click.
    virtual void SetUserId(const wchar_t* userId) = 0;

protected:
    ~IBLLAdvertiseMgr() = default;
};

// The library's four exports (plain functions).
extern "C" {
using GetBLLAdvertiseMgrFn = IBLLAdvertiseMgr* (*)();
using ReleaseBLLAdvertiseMgrFn = void (*)();
using GetBLLAdvertiseMgr2Fn = void* (*)();
using ReleaseBLLAdvertiseMgr2Fn = void (*)(void* manager);
}

inline constexpr char kGetBLLAdvertiseMgr[] = "getBLLAdvertiseMgrDLL";
inline constexpr char kGetBLLAdvertiseMgr2[] = "getBLLAdvertiseMgrDLL2";
inline constexpr char kReleaseBLLAdvertiseMgr[] = "releaseBLLAdvertiseMgrDLL";
inline constexpr char kReleaseBLLAdvertiseMgr2[] = "releaseBLLAdvertiseMgrDLL2";
