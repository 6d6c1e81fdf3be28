#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// Window messages the main window's parts, pages and dialogs send it. The
// engine's own messages are in engine/EngineMessages.h.

// Caption bar -> main window, post: the start-up has ended; show the window.
inline constexpr UINT WM_SHOW_MAIN = WM_USER + 141;  // 1165
// Progress dialog -> its notify window, send, after its cancel or close: stop the text run.
inline constexpr UINT WM_PROGRESS_CLOSED = WM_USER + 209;  // 1233
// Text editors -> main window, post: an input went past 5000 characters.
inline constexpr UINT WM_TEXT_LIMIT = WM_USER + 213;  // 1237
// Import dialog -> main window, post, once per import. wParam an ImportFailures* and lParam a
// std::wstring* feature name, both from new; the receiver deletes both.
inline constexpr UINT WM_IMPORT_FAILED = WM_USER + 217;  // 1241
// Settings dialog -> main window, post: refill the output-folder lists.
inline constexpr UINT WM_REFRESH_OUTDIR = WM_USER + 218;  // 1242
// Output-folder lists -> main window, post: let the user choose an output folder.
inline constexpr UINT WM_CHOOSE_OUTDIR = WM_USER + 219;  // 1243

// The files an import refused, by reason ("不支持该文件格式", ...), in path order.
using ImportFailures = std::map<std::wstring, std::vector<std::wstring>>;
