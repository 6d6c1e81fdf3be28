#pragma once

#include <functional>
#include <string>

// The kit's debug lines: rejected attribute values, missing resources,
// refused layouts. They go to standard error, or to a sink a test installs.
namespace SOUI {

using KitLogSink = std::function<void(const std::wstring& line)>;

void KitLog(const std::wstring& line);
// Replaces the sink; an empty one restores standard error. Returns the previous.
KitLogSink SetKitLogSink(KitLogSink sink);

}  // namespace SOUI
