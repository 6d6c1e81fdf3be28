#pragma once

// What the ad manager of "adv.so" calls on the program's bridge. The slots of
// the table are the contract between the program and the library: the status
// text first, the destructor, then the request to bind the page's script
// functions. Texts are NUL-terminated wide texts that live for the call.
class IBLLAdvertiseMgrInterface {
public:
    // A status text for the ad page; may come from any thread of the library.
    virtual void OnAdStatus(const wchar_t* text) = 0;
    virtual ~IBLLAdvertiseMgrInterface() = default;
    virtual bool BindJsFunctions() = 0;
};
