#pragma once

#include <functional>
#include <string>

// The kit's debug lines: rejected attribute values, missing resources,
// refused layouts. They go to a sink a test installs, else to standard error
// when the user asked for debug output (TVC_DEBUG=1), else nowhere.
namespace SOUI {

using KitLogSink = std::function<void(const std::wstring& line)>;

void KitLog(const std::wstring& line);
// Replaces the sink; an empty one restores the default. Returns the previous.
KitLogSink SetKitLogSink(KitLogSink sink);

}  // namespace SOUI
