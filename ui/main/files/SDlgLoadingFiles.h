#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/kit/SDlgBase.h"

class CBLLMain;

namespace SOUI {

class SProgress;
class SWindow;

// The import dialog on "LAYOUT:XML_LOADINGFILES": turns chosen or dropped
// paths into jobs of the engine's audio/video or long-text list on a thread
// of its own, showing "正在添加文件：", the current file's name, "i/n" and a
// bar. A path is refused with its reason when its extension is not the
// feature's ("不支持该文件格式"), its job is listed already ("已存在重复文件";
// the listed row is left alone), a media file has no audio duration
// ("文件中不存在音频") or a document cannot be converted to text
// ("解析文件失败"); a refused path's work files are deleted.
//
// When the thread ends (all paths handled, or a stop) it posts
// WM_IMPORT_FAILED once to the notify window: wParam a heap FailureMap
// (empty when every file was added), lParam a heap copy of the feature name;
// the receiver deletes both. A failed post frees them here.
//
// Stop (the close button, Esc, WM_CLOSE, destruction) asks the thread to end
// after the file in hand, or at once while a document converter runs (the
// converter is ended and that document is not added), waits for it and ends
// the run with 8. No import thread outlives the dialog.
//
// Threads: the UI thread owns the window, the 50 ms timer 67 and Stop. The
// import thread touches no window; it shares the current index, name and
// processed count under m_progressLock and reads the stop request. The
// engine's job lists lock themselves; its extension sets are only read.
class SDlgLoadingFiles : public SDlgBase {
public:
    using FailureMap = std::map<std::wstring, std::vector<std::wstring>>;  // reason -> paths, in order

    static constexpr UINT_PTR kTimerId = 67;
    static constexpr UINT kTimerMs = 50;
    static constexpr INT_PTR kResult = 8;

    // What the thread has reached; the timer shows it.
    struct Progress {
        int index = 0;      // the path in hand
        int processed = 0;  // paths handled
        std::wstring name;  // base name of the path in hand
    };

    // At least one path. notifyWnd (the main window) gets WM_IMPORT_FAILED; the engine is
    // borrowed and outlives the dialog.
    SDlgLoadingFiles(std::vector<std::wstring> paths, std::wstring feature, HWND notifyWnd, CBLLMain& engine);
    ~SDlgLoadingFiles() override;

    // 1 from the start of the import until the dialog is stopped.
    int IsRunning() const { return m_running; }
    void Stop();
    Progress GetProgress() const;
    const std::wstring& GetFeature() const { return m_feature; }
    // Closed by the dialog stack: the import stops as with Stop, the run ends with 100.
    int Close() override;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

private:
    void OnInit();
    void OnTick();
    void KillTick();
    // Asks the thread to end and waits for it; the modal run goes on.
    void StopImport();
    // The thread's body.
    void ImportAll();
    // Adds the path's job; false with the reason when it is refused, false
    // with an empty reason when a stop interrupted it.
    bool ImportOne(const std::wstring& path, std::wstring* reason);
    bool ImportMedia(const std::wstring& path, std::wstring* reason);
    bool ImportLongText(const std::wstring& path, std::wstring* reason);

    int m_running = 0;
    int m_total = 0;
    std::wstring m_feature;
    SWindow* m_labelName = nullptr;
    SWindow* m_labelIndex = nullptr;
    SProgress* m_bar = nullptr;
    std::atomic<bool> m_stopRequest{false};
    std::unique_ptr<std::thread> m_thread;
    const std::vector<std::wstring> m_paths;
    int m_count = 0;
    bool m_ticking = false;
    HWND m_notifyWnd = nullptr;
    CBLLMain& m_engine;

    mutable std::mutex m_progressLock;
    Progress m_progress;  // guarded by m_progressLock
};

}  // namespace SOUI
