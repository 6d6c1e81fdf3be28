#pragma once

#include <functional>
#include <string_view>

// Debug output: diagnostic lines for a developer, never shown to the user.
// Text goes to the installed sink; when none is set, to stderr (as UTF-8) only
// when the user asked for it with TVC_DEBUG=1 (platform/win/DebugSwitch.h),
// and nowhere otherwise.
// Thread-safe: lines may come from any thread; the sink is called without
// any lock held and must itself be safe to call from several threads.

using DebugSink = std::function<void(std::wstring_view text)>;

// Installs a sink; an empty function restores the default (stderr when asked for).
void SetDebugSink(DebugSink sink);

// One raw piece of output (the counterpart of the debugger call).
void DebugOutput(std::wstring_view text);

// A time-stamped line: "YYYYMMDD HH-MM-SS.mmm " and the formatted text, then
// "\r\n" as a separate piece.
void DebugLine(const wchar_t* format, ...);
