#pragma once

#include <string>

// One emotion or style of a voice: the Chinese label as the service gives it and the English
// category that the speech markup uses (empty when unknown).
struct CAnchorLabel {
    std::wstring labelText;
    std::wstring category;

    bool operator==(const CAnchorLabel&) const = default;
};
