#pragma once

#include <string>

namespace SOUI {

// What a font is made of. The face is the name a layout gives ("微软雅黑", "Arial");
// CFontFaceMap decides what installed face draws it. The size is the character
// height in pixels, already at the window's scale (the kit's "size:14" at
// 150 % arrives here as 21).
struct CFontDesc {
    std::wstring face = L"微软雅黑";
    int size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    friend bool operator==(const CFontDesc&, const CFontDesc&) = default;
};

}  // namespace SOUI
