#pragma once

#include <string>

#include "ui/main/bars/IUpdateCheck.h"

class IAccountService;
class ITipBox;

// The update check: compares the server's latest version with the local one
// (as texts, code unit by code unit: "310" is newer than "303", "1000" is
// not), asks the user (or, when the server forces the update, only tells
// him) and starts the updater "ZirnUp" from the program folder with one
// argument, the command line of /key="value" pairs it reads. The updater is
// handed to the desktop: it outlives the program, which the caller closes.
//
// Every failure ends in false after a tip box; nothing is retried. The
// account service and the tip box are borrowed. UI thread only.
class CBLLUpdateCheck : public IUpdateCheck {
public:
    static constexpr const wchar_t* kUpdaterName = L"ZirnUp";

    // What the product says of itself.
    struct Product {
        std::wstring localVersion;
        std::wstring versionInformation;  // "/verinfo" of the updater
    };
    struct Options {
        // Full path of the updater; empty: kUpdaterName in the program folder.
        std::wstring updater;
    };

    CBLLUpdateCheck(const IAccountService& account, ITipBox& tipBox, Product product, Options options);
    CBLLUpdateCheck(const IAccountService& account, ITipBox& tipBox, Product product);

    // True exactly when the updater was started. The question goes over the
    // topmost dialog or the main window; the tips after it over owner.
    bool CheckUpdate(HWND owner, const std::string& serverUrl, bool userInitiated) override;

    // The updater's command line: /appfile, /oversea ("0"), /ppid, /urlbasemain
    // and /verinfo in this order, each as /key="value", one blank apart.
    static std::wstring BuildCommandLine(const std::wstring& appFile, int processId, const std::wstring& serverUrl,
                                         const std::wstring& versionInformation);

private:
    // Starts the updater; CChildProcess::kStarted or the failed start's code.
    int StartUpdater(const std::wstring& commandLine) const;
    void ShowTip(HWND owner, const std::wstring& line) const;

    const IAccountService& m_account;
    ITipBox& m_tipBox;
    Product m_product;
    Options m_options;
};
