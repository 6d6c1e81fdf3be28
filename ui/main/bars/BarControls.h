#pragma once

#include "platform/win/WinTypes.h"

namespace SOUI {
class ISCtrlPartHandler;
class SWindow;
}  // namespace SOUI

// The control of that name in the bar's part, or null with a debug line
// naming the bar: layouts are files beside the program and may lack one.
SOUI::SWindow* FindBarControl(const SOUI::ISCtrlPartHandler& bar, const wchar_t* barName, const wchar_t* name);

// The script text a WM_COPYDATA record of this process carries for `code`
// (a CCopyDataRecord of exactly its size, with a script pointer), else null.
const wchar_t* ScriptOfCopyData(LPARAM lParam, int code);
