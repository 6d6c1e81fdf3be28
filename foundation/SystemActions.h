#pragma once

#include <functional>
#include <string>

#include "foundation/ITipBox.h"
#include "platform/win/WinTypes.h"

// What the engine does to the desktop around a run: show the output folder,
// shut the machine down when asked to, and test for a network connection.
//
// Each action goes through a process-wide hook that tests (and a desktop
// without the usual programs) replace. The defaults start "xdg-open", ask
// systemd for the power action, and look for a network interface that is up.
// Hooks may be set and used from any thread; a hook runs without any lock held.

// Opens a folder in the desktop's file manager; true when that was started.
using FolderOpener = std::function<bool(const std::wstring& folder)>;
// Runs the power action (0 log off, 1 shut down, 2 restart); true when accepted.
using ShutdownAction = std::function<bool(int mode, bool force)>;
// Whether the machine is online.
using NetworkProbe = std::function<bool()>;

// An empty function restores the default.
void SetFolderOpener(FolderOpener opener);
void SetShutdownAction(ShutdownAction action);
void SetNetworkProbe(NetworkProbe probe);

// Shows the folder in the file manager, creating it first when it is missing.
// When it cannot be created, tipBox shows "该目录不存在" and the folder (title
// "提示", buttons "确认" and "取消") modally over owner, and the result is false.
// When the file manager cannot be started, tipBox shows "无法打开该目录" and
// the folder (title "提示", button "确定"), and the result is false.
bool OpenFolderInExplorer(ITipBox& tipBox, HWND owner, const std::wstring& folder);

// Shows an existing path in the file manager: a path without an extension is
// opened as a folder, any other path opens the folder that holds it (the
// desktop's opener cannot select an item). False for a missing path or when
// the file manager could not be started.
bool OpenExplorerSelect(const std::wstring& path);

// Logs off (0), shuts down (1) or restarts (2); force also overrides programs
// that hold the action back. Any other mode returns false and does nothing.
bool ShutdownWindows(int mode, bool force);

// Whether the machine is online.
bool CheckNetworkState();

// The connection flags of the system's connected-state query: kConnectionLan
// when the machine is online, kConnectionOffline otherwise (there is no
// modem or proxy to tell here). Answers whether it is online.
inline constexpr DWORD kConnectionLan = 0x02;
inline constexpr DWORD kConnectionOffline = 0x20;
bool GetConnectionFlags(DWORD* flags);
