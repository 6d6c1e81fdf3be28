/*
 * Routes kit debug lines to the installed sink, or else to standard error when debug output is
 * wanted. The sink is copied under the mutex and called outside it, so a sink can call
 * SetKitLogSink without deadlocking.
 */
#include "platform/kit/SKitLog.h"

#include <cstdio>
#include <mutex>

#include "platform/win/DebugSwitch.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

std::mutex g_sinkMutex;
KitLogSink g_sink;  // guarded by g_sinkMutex

}  // namespace

void KitLog(const std::wstring& line) {
    KitLogSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    if (!platform::DebugOutputWanted())
        return;
    std::fprintf(stderr, "kit: %s\n", platform::WideToUtf8(line).c_str());
}

KitLogSink SetKitLogSink(KitLogSink sink) {
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

}  // namespace SOUI
