#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/LocalSocket.h"

// One running instance per user and name: an flock on a lock file in the
// user's runtime folder (released by the kernel when the process ends, never
// inherited by children), plus an activation channel by which a second
// instance asks the running one to show itself.
//
// The holder's activation listener runs on a thread of its own ("tvc-activate")
// and calls the handler there, once per request, before the requester is told
// it was heard. Acquire, StartActivationListener and Release belong to one thread.
class CSingleInstanceLock {
public:
    CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;
    ~CSingleInstanceLock();

    enum class Result { Acquired, HeldElsewhere, Failed };

    // Takes the lock for name. HeldElsewhere when another process holds it;
    // Failed (with *error) when no lock file can be made.
    Result Acquire(std::wstring_view name, std::string* error = nullptr);
    // While the lock is held: answers activation requests by calling handler.
    bool StartActivationListener(std::function<void()> handler, std::string* error = nullptr);
    // Stops the listener and gives the lock up.
    void Release();
    bool IsHeld() const;
    int GetFd() const { return m_lockFd.Get(); }

private:
    struct Listener;
    CUniqueFd m_lockFd;
    std::wstring m_name;
    std::unique_ptr<Listener> m_listener;
};

// Asks the holder of name to show itself, trying every 100 ms for up to waitMs
// until one listens and confirms. True when a holder handled the request.
bool RequestActivation(std::wstring_view name, unsigned int waitMs);
