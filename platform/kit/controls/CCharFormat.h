#pragma once

#include <string>

#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CFontDesc.h"
#include "platform/win/WinTypes.h"

// Character formats of the edit box: which fields a format sets (CFM_*), the
// effects it turns on (CFE_*), with the numbers the box's callers pass, and
// the paragraph alignments (PFA_*).
namespace SOUI {

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
// Every field the box keeps.
inline constexpr DWORD CFM_EDIT_ALL =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_FACE | CFM_COLOR | CFM_SIZE;

inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_LINK = 0x00000020;
// The text colour is the box's own (the colour field is ignored).
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

inline constexpr int PFA_LEFT = 1;
inline constexpr int PFA_RIGHT = 2;
inline constexpr int PFA_CENTER = 3;

// The character that stands for an inline object in the box's text.
inline constexpr wchar_t kObjectChar = 0xFFFC;

// Heights are kept in twips (1/1440 inch) at the kit's logical 96 pixels per
// inch; the box draws them at its window's scale.
inline constexpr int kEditLogicalDpi = 96;

// One character format. As a run's format, `mask` names the fields set on
// the run; the others are the box's own (its font and text colour). As an
// answer about a selection, `mask` names the fields that are the same over
// the whole selection.
struct CCharFormat {
    DWORD mask = 0;
    DWORD effects = 0;  // CFE_* bits
    int height = 0;     // twips
    CColor color;       // with CFM_COLOR and without CFE_AUTOCOLOR
    std::wstring face;

    friend bool operator==(const CCharFormat&, const CCharFormat&) = default;
};

// abs(pixels x 1440 / 96), rounded as MulDiv rounds.
int TwipsFromPixels(int pixels);
// A height in twips as pixels at the scale (percent).
int PixelsFromTwips(int twips, int scale);

// The run's format with the change's fields (those in its mask) set on it.
// A colour change with CFE_AUTOCOLOR makes the run take the box's colour again.
CCharFormat MergeCharFormat(const CCharFormat& run, const CCharFormat& change);

// Every field of the run's format: the run's own, else the box's font (its
// size in pixels at 100 %) and CFE_AUTOCOLOR.
CCharFormat ResolveCharFormat(const CCharFormat& run, const CFontDesc& boxFont);

// The fields of a and b that are equal (in a's mask and b's), with a's values.
CCharFormat CommonCharFormat(const CCharFormat& a, const CCharFormat& b);

}  // namespace SOUI
