#pragma once

// What the ad bridge tells the window that shows the ad: a click on the ad
// page is about to be forwarded. UI thread only.
class IBLLAdvertiseUI {
public:
    virtual ~IBLLAdvertiseUI() = default;
    virtual void OnAdClick() = 0;
};
