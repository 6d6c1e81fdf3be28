#pragma once

#include "ui/main/bars/CMainBarSettings.h"

class IAccountService;
class ITipBox;
class IAdBridge;
class ISplashChannel;
class IUpdateCheck;
class IUrlOpener;
class IWebDialogRunner;
class IWebViewScripts;

// What the caption and bottom bars reach outside the window: every service
// borrowed (it must outlive the bars), the settings by value. A default-made
// set holds the null forms (CNullBarServices), the desktop's opener and no
// settings, so a window shows without any service.
struct CMainBarServices {
    CMainBarServices();

    ISplashChannel* splash;
    IAccountService* account;
    IUpdateCheck* update;
    IWebDialogRunner* webDialogs;
    IWebViewScripts* webViews;
    IAdBridge* adBridge;
    IUrlOpener* opener;
    ITipBox* tipBox;
    CMainBarSettings settings;
};
