#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/SingleInstanceLock.h"
#include "platform/win/WinTypes.h"

// Posted to the running instance's main window when a second instance starts.
inline constexpr UINT WM_SINGLE_EXE_ACTIVATE = 0x8000 + 0x51;

// Keeps the program to one running instance per user.
//
// The first instance holds a lock named by the mutex name and listens for
// activation requests; every request calls the activation handler on the
// listener's thread (the handler posts to the main window, which brings itself
// to the front). A later instance's Create answers false and, with the activate
// flag set, asks the running instance to show itself, trying for up to the
// wait time. The lock file is never inherited by child processes.
//
// Used on the UI thread at start-up; the handler runs on the listener thread.
class CSingleExe {
public:
    static constexpr uint32_t kDefaultWaitMs = 120000;

    CSingleExe() { Reset(); }
    CSingleExe(const std::wstring& mutexName, const std::wstring& wndClassName, const std::wstring& wndTitle);
    CSingleExe(const CSingleExe&) = delete;
    CSingleExe& operator=(const CSingleExe&) = delete;
    virtual ~CSingleExe() { Close(); }

    // True when this is the first instance.
    virtual bool Create();
    // Gives the lock up (and stops listening); true.
    virtual bool Close();
    // Empties the names, activate flag true, wait time 120000 ms. A held lock
    // stays held until Close.
    virtual void Reset();

    // Asks the running instance to show itself; true when it answered.
    bool ActivateRunning();

    // Called on the listener thread for each activation request this instance
    // receives. Set before Create.
    void SetActivateHandler(std::function<void()> handler) { m_activateHandler = std::move(handler); }
    // The usual handler: posts message to the main window, whose handler
    // brings it to the front (BringToFrontIfWindow). Set before Create.
    void SetActivateWindow(HWND hwnd, UINT message = WM_SINGLE_EXE_ACTIVATE);

    const std::wstring& GetMutexName() const { return m_mutexName; }
    void SetMutexName(const std::wstring& name) { m_mutexName = name; }
    // The window class and title name the main window in messages and logs; the
    // running instance is found by the mutex name alone.
    const std::wstring& GetWndClassName() const { return m_wndClassName; }
    void SetWndClassName(const std::wstring& name) { m_wndClassName = name; }
    const std::wstring& GetWndTitle() const { return m_wndTitle; }
    void SetWndTitle(const std::wstring& title) { m_wndTitle = title; }
    bool GetActivate() const { return m_activate; }
    void SetActivate(bool activate) { m_activate = activate; }
    uint32_t GetWaitTime() const { return m_waitTimeMs; }
    void SetWaitTime(uint32_t milliseconds) { m_waitTimeMs = milliseconds; }
    // True while this instance holds the lock.
    bool IsHeld() const { return m_lock.IsHeld(); }
    // The lock file's descriptor while held, else -1.
    int GetMutexHandle() const { return m_lock.GetFd(); }
    // Why the last Create failed for another reason than a running instance.
    const std::string& GetErrorText() const { return m_error; }

private:
    std::wstring m_mutexName;
    std::wstring m_wndClassName;
    std::wstring m_wndTitle;
    CSingleInstanceLock m_lock;
    bool m_activate = true;
    uint32_t m_waitTimeMs = kDefaultWaitMs;
    std::function<void()> m_activateHandler;
    std::string m_error;
};
