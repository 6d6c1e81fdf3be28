#pragma once

// The texts of the text page's trial button. WM_TRYLISTEN_STATE of the page's trial (source 2)
// carries the address of one of these arrays as its lParam (one address in the whole program).
inline constexpr wchar_t kTrialButtonIdle[] = L"试听前30字";
inline constexpr wchar_t kTrialButtonLoading[] = L"加载中";
inline constexpr wchar_t kTrialButtonPlaying[] = L"停止播放";
