#pragma once

#include "platform/win/WinTypes.h"

// Window messages between the engine, its tasks and the windows. Sent ones
// block the sender until the handler returns; the receiver of a heap record
// frees it unless the send came back undelivered. A posted heap record is the
// message's payload: the message layer frees it, never the receiver.

// Trial tasks -> main window, send. wParam trial source; lParam for source 2 a
// constant wide text, else the task's request value.
inline constexpr UINT WM_TRYLISTEN_STATE = WM_USER + 201;  // 1225
// File and text tasks -> main window, send. wParam CTaskResult* (receiver deletes).
inline constexpr UINT WM_TASK_DONE = WM_USER + 204;  // 1228
// Translation task -> main window, send. wParam CTaskResult* (receiver deletes).
inline constexpr UINT WM_TRANSLATE_DONE = WM_USER + 205;  // 1229
// Progress handler -> main window, send. wParam row, lParam percent 0..100.
inline constexpr UINT WM_VOICE_ROW_PROGRESS = WM_USER + 206;  // 1230
// File tasks -> main window, send, before the work. wParam CTaskResult* (receiver deletes).
inline constexpr UINT WM_TASK_STARTED = WM_USER + 207;  // 1231
// Progress handler -> progress dialog, send. wParam percent.
inline constexpr UINT WM_PROGRESS_VALUE = WM_USER + 208;  // 1232
// Run completion -> progress dialog, send: end with result 8.
inline constexpr UINT WM_PROGRESS_END = WM_USER + 210;  // 1234
// Progress handler -> main window, send. wParam row, lParam percent 0..100.
inline constexpr UINT WM_LONG_ROW_PROGRESS = WM_USER + 214;  // 1238
// Main window: shows an error text (wParam a wide text). Nothing sends it.
inline constexpr UINT WM_SHOW_ERROR_TEXT = WM_USER + 215;  // 1239
// File choosers -> main window, post. wParam heap list of paths, posted as the
// message's payload (PostMessageWithPayload): the message layer frees it after
// the handler, or when the window is gone; lParam a constant feature name.
inline constexpr UINT WM_IMPORT_FILES = WM_USER + 216;  // 1240
// Worker pool -> notify window, post: no worker is active. wParam the pool's
// notifier address (0 when none), lParam the pool's address.
inline constexpr UINT WM_POOL_IDLE = 1956;
// Worker pool -> notify window, post: no worker thread is left. As WM_POOL_IDLE.
inline constexpr UINT WM_POOL_EMPTY = 1957;
