#pragma once

#include <string>

// Labels of the settings panel, the same in every locale.
// Volume step 0..20: five times the step, "1" for step 0.
std::wstring VolumeLabel(int step);
// A speed in percent as a factor with one decimal ("0.5", "1.0", "2.0").
std::wstring SpeedFactorLabel(double percent);
