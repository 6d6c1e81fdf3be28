#pragma once

#include <string>

// The user and session of the account library. Methods in the order of the library's table
// (the number is the position). Thread-safe in the library's implementation.
class IAccountUser {
public:
    virtual ~IAccountUser() = default;
    // 0: the user id; empty when there is none.
    virtual std::wstring GetUserId() = 0;
    // 14: the login kind; "8" is a device login.
    virtual std::wstring GetLoginKind() = 0;
    // 22: the session mode: "0" before the login dialog, "1" at session start, "2" on a refresh.
    virtual void SetSessionMode(const std::wstring& mode) = 0;
    // 25: a user is signed in with an account (a device login is not).
    virtual bool IsSignedIn() = 0;
    // 33: the session start flag.
    virtual void SetSessionStart(bool start) = 0;
    // 34: logs in with that user id; kind 1 is a device login.
    virtual void Login(const std::wstring& userId, int kind) = 0;
    // 35: refreshes the session (the argument is reserved: 0).
    virtual void RefreshSession(int reserved) = 0;
    // 37: logs out.
    virtual void Logout() = 0;
    // 45: a user id newly issued by the application server; empty when none was issued.
    virtual std::wstring GetNewUserId() = 0;
    // 47: true when a pending sign-in status exists; *status receives it.
    virtual bool GetPendingStatus(int* status) = 0;
};
