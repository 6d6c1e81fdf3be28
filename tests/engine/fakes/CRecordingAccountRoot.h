#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/account/IAccountInstall.h"
#include "platform/account/IAccountProduct.h"
#include "platform/account/IAccountReporter.h"
#include "platform/account/IAccountRoot.h"
#include "platform/account/IAccountServerConfig.h"
#include "platform/account/IAccountUrlBuilder.h"
#include "platform/account/IAccountUser.h"

// An account library for tests: the root and its six interfaces in one object. Every call is
// logged as "<interface>.<position>" with its arguments ("root.19 303,001,430,KEY,URL,0,",
// "config.29 0", "user.34 u1,1"); the answers are the public fields. Single-threaded.
class CRecordingAccountRoot final : public IAccountRoot,
                                    public IAccountInstall,
                                    public IAccountUrlBuilder,
                                    public IAccountServerConfig,
                                    public IAccountProduct,
                                    public IAccountUser,
                                    public IAccountReporter {
public:
    void Shutdown() override { Log(L"root.0"); }
    void SetMainWindow(HWND) override { Log(L"root.1"); }
    void SetConfigPath(const std::wstring& path) override { Log(L"root.2 " + path); }
    IAccountInstall* GetInstallInfo() override { return this; }
    IAccountUrlBuilder* GetUrlBuilder() override { return this; }
    IAccountServerConfig* GetServerConfig() override { return this; }
    IAccountProduct* GetProductInfo() override { return this; }
    IAccountUser* GetUserInfo() override { return this; }
    IAccountReporter* GetReporter() override { return this; }
    void SetManagementSite(const std::wstring& url, int flags) override {
        Log(L"root.13 " + url + L"," + std::to_wstring(flags));
    }
    void SetProductInfo(const std::wstring& version, const std::wstring& channel, const std::wstring& productId,
                        const std::wstring& key, const std::wstring& url, int flags,
                        const std::wstring& spare) override {
        Log(L"root.19 " + version + L"," + channel + L"," + productId + L"," + key + L"," + url + L"," +
            std::to_wstring(flags) + L"," + spare);
    }

    std::wstring GetInstallId() override { return installId; }
    std::wstring GetRememberedUserId() override {
        Log(L"install.8");
        return rememberedId;
    }
    void StoreUserId(const std::wstring& id) override { Log(L"install.9 " + id); }

    int GetFetchFlags(int reserved) override {
        Log(L"url.0 " + std::to_wstring(reserved));
        return 0;
    }
    std::wstring GetExtraAddress1(int reserved) override { return L"extra1 " + std::to_wstring(reserved); }
    std::wstring GetExtraAddress2(int reserved) override { return L"extra2 " + std::to_wstring(reserved); }
    std::wstring GetExtraAddress4(int reserved) override { return L"extra4 " + std::to_wstring(reserved); }
    std::wstring GetExtraAddress5(int reserved) override { return L"extra5 " + std::to_wstring(reserved); }
    std::wstring BuildSignedUrl(const std::wstring& json, const std::wstring& path, const std::wstring& base) override {
        Log(L"url.8 " + json + L" " + path + L" " + base);
        return base + path + L"signed";
    }
    int OpenServiceLink(const std::wstring&, const std::wstring& source, int, const std::wstring&) override {
        Log(L"url.9 " + source);
        return serviceLinkAnswer;
    }
    std::wstring BuildSignedUrlWithKey(const std::wstring& json, const std::wstring& path, const std::wstring& base,
                                       const std::wstring& key) override {
        Log(L"url.20 " + json + L" " + path + L" " + base + L" " + key);
        return base + path + L"signed";
    }
    std::wstring GetSystemInfo() override { return L"{}"; }

    std::wstring GetLatestVersion() override { return latestVersion; }
    bool IsAccountEnabled() override { return false; }
    std::wstring GetProductPageUrl() override { return {}; }
    void SetProductPageUrl(const std::wstring& url) override { Log(L"config.12 " + url); }
    bool IsClientAdEnabled() override { return false; }
    std::wstring GetCustomerServiceUrl() override { return {}; }
    std::wstring GetStatisticsSwitch() override {
        Log(L"config.26");
        return statisticsSwitch;
    }
    std::wstring GetValue(const std::wstring&) override { return {}; }
    bool FetchServerConfig(int flags) override {
        Log(L"config.29 " + std::to_wstring(flags));
        return fetchAnswer;
    }

    std::wstring GetLocalVersion() override { return L"303"; }
    std::wstring GetVersionInformation() override { return versionInformation; }
    std::wstring GetMachineId() override { return machineId; }

    std::wstring GetUserId() override { return userId; }
    std::wstring GetLoginKind() override { return loginKind; }
    void SetSessionMode(const std::wstring& mode) override { Log(L"user.22 " + mode); }
    bool IsSignedIn() override { return false; }
    void SetSessionStart(bool start) override { Log(L"user.33 " + std::to_wstring(start)); }
    void Login(const std::wstring& id, int kind) override {
        Log(L"user.34 " + id + L"," + std::to_wstring(kind));
        if (loginTakes)
            userId = id;
    }
    void RefreshSession(int) override { Log(L"user.35"); }
    void Logout() override { Log(L"user.37"); }
    std::wstring GetNewUserId() override {
        Log(L"user.45");
        return newUserId;
    }
    bool GetPendingStatus(int*) override { return false; }

    void Start() override { Log(L"report.0"); }
    void Stop() override { Log(L"report.1"); }
    void Report(const std::wstring& name, const std::wstring& json) override { reports.emplace_back(name, json); }
    std::wstring GetSessionId() override { return sessionId; }
    void SetReportKey(const std::wstring& key) override { Log(L"report.5 " + key); }
    void SetReportName(const std::wstring& name) override { Log(L"report.7 " + name); }
    void SetReportFlags(int flags) override { Log(L"report.8 " + std::to_wstring(flags)); }

    // Answers.
    std::wstring installId = L"INSTALL0123456789ABCDEF0123456789";
    std::wstring machineId = L"MACHINE0123456789ABCDEF012345678";
    std::wstring versionInformation = L"1.0.0.0";
    std::wstring statisticsSwitch = L"1";
    bool fetchAnswer = true;
    std::wstring rememberedId;
    std::wstring newUserId = L"new-user";
    bool loginTakes = true;
    int serviceLinkAnswer = 1;  // 0: as if no browser could open the service link
    std::wstring userId;
    std::wstring loginKind;
    std::wstring sessionId;
    std::wstring latestVersion;

    // What happened.
    std::vector<std::wstring> calls;
    std::vector<std::pair<std::wstring, std::wstring>> reports;
    // When set, every call is also logged here (a log that outlives the library).
    std::vector<std::wstring>* mirror = nullptr;

private:
    void Log(std::wstring call) {
        if (mirror)
            mirror->push_back(call);
        calls.push_back(std::move(call));
    }
};
