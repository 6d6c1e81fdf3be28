#pragma once

#include <string>

// The feature names of the pages and the file-type table. WM_IMPORT_FILES carries the address of
// one of these arrays as its lParam (one address in the whole program).
inline constexpr wchar_t kFeatureText[] = L"TEXT";
inline constexpr wchar_t kFeatureAudio[] = L"AUDIO";
inline constexpr wchar_t kFeatureVideo[] = L"VIDEO";
inline constexpr wchar_t kFeatureLongText[] = L"LONG_TEXT";

// The constant of a feature name of the file choosers: "AUDIO", "VIDEO", and the long-text
// feature for any other name.
inline const wchar_t* FileFeatureConstant(const std::wstring& feature) {
    if (feature == kFeatureAudio)
        return kFeatureAudio;
    if (feature == kFeatureVideo)
        return kFeatureVideo;
    return kFeatureLongText;
}
