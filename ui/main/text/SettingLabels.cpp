/*
 * Builds locale-independent settings labels: volume step 3 gives "15", and speed 150 gives "1.5"
 * through to_chars, which ignores the locale.
 */
#include "ui/main/text/SettingLabels.h"

#include <charconv>

std::wstring VolumeLabel(int step) { return step == 0 ? L"1" : std::to_wstring(5 * step); }

std::wstring SpeedFactorLabel(double percent) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, percent / 100.0, std::chars_format::fixed, 1);
    // Only a value too long for 32 characters fails here.
    if (error != std::errc())
        return L"0.0";
    return std::wstring(buffer, end);
}
