#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/ITask.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

class CASyncBitmap;

// One picture load of an image control, run on the control's task pool: up
// to `retries` attempts, each reading a "file:///" path or downloading the
// address (the HTTP client's road first, a stream without proxy second),
// decoding into the shared holder. A success posts WM_IMAGE_LOADED (lParam
// the control's address, never dereferenced here) to the host window, unless
// the task was stopped or the host is gone. Failures are silent.
//
// Threads: Run on a pool worker; Stop on any thread, at once ending a
// transfer in progress. The holder is shared with the control.
class CLoadFile : public ITask {
public:
    CLoadFile(std::wstring url, HWND host, std::shared_ptr<CASyncBitmap> holder, const void* control);

    // Bounds in ms; retries: attempts (0 or less: none).
    void SetBounds(int connectTimeoutMs, int sendTimeoutMs, int receiveTimeoutMs, int retries);

    bool Run() override;
    bool Stop() override;
    // One attempt; true when the holder has the picture.
    virtual bool LoadOnce();

    bool IsStopped() const { return m_stopped.load(); }

private:
    bool DownloadByCurl();
    bool DownloadByStream();

    std::wstring m_url;
    HWND m_host;
    std::shared_ptr<CASyncBitmap> m_holder;
    const void* m_control;
    std::atomic<bool> m_stopped{false};
    int m_connectTimeoutMs = 3000;
    int m_sendTimeoutMs = 3000;
    int m_receiveTimeoutMs = 3000;
    int m_retries = 3;
};

}  // namespace SOUI
