#pragma once

#include <string>

// What the audio/video file list reports to the page logic. UI thread only.
class IVoiceListListener {
public:
    virtual ~IVoiceListListener() = default;
    // The row's remove button; true when the row was removed.
    virtual bool OnRemoveItem(int row) = 0;
    // The row's start button with the job's key and the button's state; the row's new state.
    virtual int OnItemButton(int row, const std::wstring& jobKey, int action) = 0;
};
