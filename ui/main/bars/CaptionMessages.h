#pragma once

#include "platform/win/WinTypes.h"

// Messages the caption bar handles (it sees them before the main window).
inline constexpr UINT WM_ACCOUNT_SESSION_REFRESH = WM_USER + 119;  // 1143
inline constexpr UINT WM_START_TASKS = WM_USER + 130;              // 1154
inline constexpr UINT WM_LOGIN_REQUEST = WM_USER + 142;            // 1166
inline constexpr UINT WM_ACCOUNT_CHANGED = WM_USER + 143;          // 1167
inline constexpr UINT WM_ACCOUNT_STATE = 31024;
inline constexpr UINT WM_SERVICE_LINK = 31025;
// The main window's first frame is on the screen: the splash hands over to it.
inline constexpr UINT WM_MAIN_PAINTED = 31030;

// Caption menu commands (WM_COMMAND ids).
inline constexpr UINT kCmdGeneralSettings = 14;  // the main window's
inline constexpr UINT kCmdTutorial = 1;
inline constexpr UINT kCmdServiceLink = 2;
inline constexpr UINT kCmdFeedback = 3;
inline constexpr UINT kCmdCheckUpdate = 4;
inline constexpr UINT kCmdAbout = 6;
