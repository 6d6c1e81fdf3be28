#pragma once

#include <string>

namespace SOUI {

// The process's web views start and stop with these two, called on the UI
// thread: WkeStartUp gives the thread's back end the one place where every
// view keeps its cookies ("cookie.dat" in dataFolder) and local storage (the
// folder "cookie" in it); WkeShutDown takes it back, so later views keep
// nothing. False when the thread has no back end or the folder is empty.
bool WkeStartUp(const std::wstring& dataFolder);
void WkeShutDown();

}  // namespace SOUI
