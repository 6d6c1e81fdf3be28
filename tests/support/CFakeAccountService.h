#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/main/bars/IAccountService.h"

// An account service for tests: Init answers as told, the server
// configuration and the user's values are maps the test fills, and every
// call that changes something is recorded ("logout", "restore",
// "set 22=0", "link pc_login", "session 1").
class CFakeAccountService : public IAccountService {
public:
    explicit CFakeAccountService(bool initAnswer = true) : initAnswer(initAnswer) {}

    bool Init(HWND mainWnd, const CAccountInitParams& params) override {
        initCalls.push_back(params);
        return initAnswer;
    }
    void StartSession(bool start) override { calls.push_back(start ? L"session 1" : L"session 0"); }
    std::wstring GetServerValue(const std::wstring& key) const override {
        auto it = serverByKey.find(key);
        return it == serverByKey.end() ? std::wstring() : it->second;
    }
    std::wstring GetServerValue(int position) const override {
        auto it = server.find(position);
        return it == server.end() ? std::wstring() : it->second;
    }
    std::wstring GetUserValue(int position) const override {
        auto it = user.find(position);
        return it == user.end() ? std::wstring() : it->second;
    }
    void SetUserValue(int position, const std::wstring& value) override {
        calls.push_back(L"set " + std::to_wstring(position) + L"=" + value);
    }
    void Logout() override { calls.push_back(L"logout"); }
    void RestoreUser() override { calls.push_back(L"restore"); }
    bool OpenServiceLink(const std::wstring& product, const std::wstring& source, int flags,
                         const std::string& serverUrl) override {
        calls.push_back(L"link " + source);
        return serviceLinkOpens;
    }
    std::string BuildSignedUrl(const std::string& json, const std::string& path,
                               const std::string& baseUrl) const override {
        signedRequests.push_back(json + " " + path);
        return signedUrl;
    }

    bool serviceLinkOpens = true;  // false: as if no browser could open the link
    bool initAnswer;
    std::map<std::wstring, std::wstring> serverByKey;
    std::map<int, std::wstring> server;
    std::map<int, std::wstring> user;
    std::string signedUrl = "https://app.test/signed";
    std::vector<CAccountInitParams> initCalls;
    std::vector<std::wstring> calls;
    mutable std::vector<std::string> signedRequests;
};
