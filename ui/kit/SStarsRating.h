#pragma once

#include <string>

#include "platform/kit/SWindow.h"

namespace SOUI {

// "starsrating": a row of stars of which the first few are marked; the
// pointer marks the star it is over (and every star before it). A click is
// the kit window's (a command with the control's id).
//
// Attributes (besides SWindow's, each repainting): "starfore" (skin drawn at
// every star), "starchoose" (skin drawn over the marked stars), "stargap"
// (pixels between two stars), "starnums" (stars, default 1),
// "starchoosenums" (marked stars from the left, default 1; more than the
// stars draws the extra ones beyond the row). Without "starfore" the control
// is a plain window: the base's size and no reaction to the pointer.
// Skins are looked up at the control's scale when painting. UI thread only.
class SStarsRating : public SWindow {
    SOUI_CLASS_NAME(SStarsRating, SWindow, L"starsrating")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SStarsRating>& GetAttributeTable();
    int GetChosen() const { return m_chosen; }
    int GetCount() const { return m_count; }
    CSize GetDesiredSize(int wid, int hei) override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    std::wstring m_foreSkin;
    std::wstring m_chooseSkin;
    int m_gap = 0;     // pixels
    int m_count = 1;   // stars in the row
    int m_chosen = 1;  // marked stars from the left
};

}  // namespace SOUI
