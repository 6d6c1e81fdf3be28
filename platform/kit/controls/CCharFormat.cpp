/*
 * Converts heights between twips and pixels and combines formats under the CCharFormat mask model.
 * MergeCharFormat applies a change to a run's format. ResolveCharFormat fills every unset field
 * from the box's font. CommonCharFormat keeps only the fields two formats share, for describing a
 * selection.
 */
#include "platform/kit/controls/CCharFormat.h"

#include <cstdlib>

namespace SOUI {
namespace {

// The CFM effect bits have the same values as the matching CFE bits, so one mask serves both masks
// and effects.
constexpr DWORD kEffectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK;
constexpr int kTwipsPerInch = 1440;

}  // namespace

int TwipsFromPixels(int pixels) {
    const long long scaled = static_cast<long long>(pixels) * kTwipsPerInch;
    // Since 1440 is 15 times 96, the division is always exact: 12 or -12 pixels both give 180
    // twips.
    return static_cast<int>(std::llabs((scaled + (scaled >= 0 ? 1 : -1) * kEditLogicalDpi / 2) / kEditLogicalDpi));
}

int PixelsFromTwips(int twips, int scale) {
    const long long denominator = static_cast<long long>(kTwipsPerInch) * 100;
    // Rounds halves up for non-negative values: 190 twips at 100 % is 1824000 over 144000, about
    // 12.67, giving 13.
    return static_cast<int>((static_cast<long long>(twips) * kEditLogicalDpi * scale + denominator / 2) / denominator);
}

CCharFormat MergeCharFormat(const CCharFormat& run, const CCharFormat& change) {
    CCharFormat out = run;
    // Only effect bits named in the change's mask are copied; the run's other effect bits stay as
    // they were.
    const DWORD effects = change.mask & kEffectBits;
    out.mask |= effects;
    out.effects = (out.effects & ~effects) | (change.effects & effects);
    if (change.mask & CFM_COLOR) {
        // Autocolour drops the run's colour field so the box colour applies. The autocolour bit
        // itself is then removed further down.
        if (change.effects & CFE_AUTOCOLOR) {
            out.mask &= ~CFM_COLOR;
            out.color = CColor();
        } else {
            out.mask |= CFM_COLOR;
            out.color = change.color;
        }
    }
    if (change.mask & CFM_SIZE) {
        out.mask |= CFM_SIZE;
        out.height = change.height;
    }
    if (change.mask & CFM_FACE) {
        out.mask |= CFM_FACE;
        out.face = change.face;
    }
    // Stored runs keep only effect bits; whether the colour is the box's own is carried by the
    // mask.
    out.effects &= kEffectBits;
    return out;
}

CCharFormat ResolveCharFormat(const CCharFormat& run, const CFontDesc& boxFont) {
    CCharFormat out;
    // The result names every field.
    out.mask = CFM_EDIT_ALL;
    // Each effect is taken from the run when its mask names the bit, otherwise from the box font;
    // a link is never taken from the box.
    auto effect = [&](DWORD bit, bool boxValue) {
        const bool on = (run.mask & bit) ? (run.effects & bit) != 0 : boxValue;
        if (on)
            out.effects |= bit;
    };
    effect(CFE_BOLD, boxFont.bold);
    effect(CFE_ITALIC, boxFont.italic);
    effect(CFE_UNDERLINE, boxFont.underline);
    effect(CFE_STRIKEOUT, boxFont.strike);
    effect(CFE_LINK, false);
    if (run.mask & CFM_COLOR)
        out.color = run.color;
    else
        out.effects |= CFE_AUTOCOLOR;
    // The box font's size in pixels at 100 % becomes twips, for example 12 becomes 180.
    out.height = (run.mask & CFM_SIZE) ? run.height : TwipsFromPixels(boxFont.size);
    out.face = (run.mask & CFM_FACE) ? run.face : boxFont.face;
    return out;
}

CCharFormat CommonCharFormat(const CCharFormat& a, const CCharFormat& b) {
    CCharFormat out = a;
    out.mask = a.mask & b.mask;
    // The masks are already intersected; an effect that differs between a and b is then cleared
    // from the mask.
    for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_LINK})
        if ((a.effects & bit) != (b.effects & bit))
            out.mask &= ~bit;
    // Colour stays when both use autocolour, whatever their colour fields hold, or when both set
    // the same explicit colour.
    if ((a.effects & CFE_AUTOCOLOR) != (b.effects & CFE_AUTOCOLOR) ||
        (!(a.effects & CFE_AUTOCOLOR) && a.color != b.color))
        out.mask &= ~CFM_COLOR;
    if (a.height != b.height)
        out.mask &= ~CFM_SIZE;
    if (a.face != b.face)
        out.mask &= ~CFM_FACE;
    return out;
}

}  // namespace SOUI
