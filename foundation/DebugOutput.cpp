/*
 * Passes debug text either to an installed sink or, failing that, to stderr when the debug switch
 * is on. The sink sits behind a mutex as a shared pointer to a const function. Each call copies
 * that pointer under the lock and runs the sink after releasing it.
 */
#include "foundation/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "foundation/TimeText.h"
#include "platform/win/DebugSwitch.h"

namespace {

std::mutex s_sinkMutex;
std::shared_ptr<const DebugSink> s_sink;  // guarded by s_sinkMutex

}  // namespace

void SetDebugSink(DebugSink sink) {
    // The function is wrapped before the lock is taken, so the lock only guards a pointer swap.
    auto next = sink ? std::make_shared<const DebugSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(s_sinkMutex);
    s_sink = std::move(next);
}

void DebugOutput(std::wstring_view text) {
    std::shared_ptr<const DebugSink> sink;
    {
        std::lock_guard lock(s_sinkMutex);
        // Holding a copy keeps the old sink alive even if SetDebugSink replaces it while this call
        // is still using it.
        sink = s_sink;
    }
    if (sink) {
        (*sink)(text);
        return;
    }
    // The debugger of the design is the terminal only when the user asks for it.
    if (!platform::DebugOutputWanted())
        return;
    const std::string utf8 = Unicode2Utf8(text);
    fwrite(utf8.data(), 1, utf8.size(), stderr);
}

void DebugLine(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = StrFormatV(format, args);
    va_end(args);
    // The fields are zero-padded to fixed widths, so every stamp has the same length.
    DebugOutput(FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d") + L" " + text);
    DebugOutput(L"\r\n");
}
