#include "foundation/CSingleExe.h"

#include "platform/win/WinMessages.h"

CSingleExe::CSingleExe(const std::wstring& mutexName, const std::wstring& wndClassName, const std::wstring& wndTitle) {
    Reset();
    m_mutexName = mutexName;
    m_wndClassName = wndClassName;
    m_wndTitle = wndTitle;
}

bool CSingleExe::Create() {
    Close();
    m_error.clear();
    switch (m_lock.Acquire(m_mutexName, &m_error)) {
    case CSingleInstanceLock::Result::Acquired:
        break;
    case CSingleInstanceLock::Result::HeldElsewhere:
        if (m_activate)
            ActivateRunning();
        return false;
    case CSingleInstanceLock::Result::Failed:
        return false;
    }
    // The handler is read on the listener thread only through this copy.
    std::function<void()> handler = m_activateHandler;
    if (!handler)
        handler = [] {};
    // Without a listener the instance still runs alone; a second one then just
    // cannot bring it forward.
    m_lock.StartActivationListener(std::move(handler), &m_error);
    return true;
}

bool CSingleExe::Close() {
    m_lock.Release();
    return true;
}

void CSingleExe::Reset() {
    m_mutexName.clear();
    m_wndClassName.clear();
    m_activate = true;
    m_waitTimeMs = kDefaultWaitMs;
}

bool CSingleExe::ActivateRunning() { return RequestActivation(m_mutexName, m_waitTimeMs); }

void CSingleExe::SetActivateWindow(HWND hwnd, UINT message) {
    m_activateHandler = [hwnd, message] { PostMessageW(hwnd, message, 0, 0); };
}
