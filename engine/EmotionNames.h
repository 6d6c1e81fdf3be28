#pragma once

#include <map>
#include <string>

// The emotion categories of the speech markup and their Chinese labels (19 pairs), in both
// directions. Immutable; safe on any thread.
const std::map<std::wstring, std::wstring>& EmotionNamesCnToEn();
const std::map<std::wstring, std::wstring>& EmotionNamesEnToCn();
