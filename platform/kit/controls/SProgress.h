#pragma once

#include <string>

#include "platform/kit/SWindow.h"

namespace SOUI {

// "progress": a bar filled in proportion to its value within [min, max].
// Skins: "bkgndSkin" for the rail and "posSkin" for the filled part (each
// stretched); without them a rounded rail in the accent colour is drawn.
// Setting a value outside the range clamps it.
//
// Attributes (besides SWindow's): "min", "max", "value", "vertical",
// "showPercent" (the percentage drawn centred over the bar), "bkgndSkin",
// "posSkin", "colorBar" (the filled part without "posSkin"). UI thread only.
class SProgress : public SWindow {
    SOUI_CLASS_NAME(SProgress, SWindow, L"progress")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SProgress>& GetAttributeTable();
    void SetRange(int min, int max);
    void GetRange(int* min, int* max) const;
    // Answers whether the value changed.
    bool SetValue(int value);
    int GetValue() const { return m_value; }
    bool IsVertical() const { return m_vertical; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnPaint(CRenderTarget* rt) override;

    // The rail's rectangle inside the client area.
    virtual CRect GetRailRect() const;
    // The filled part of a rail for the current value.
    CRect GetFilledRect(const CRect& rail) const;
    // The value's position along the rail, 0 .. 1.
    double Fraction() const;
    SSkinObjBase* FindSkin(const std::wstring& name) const;
    // Keeps the range ordered and the value inside it after an attribute set
    // one of them; answers `hr`.
    HRESULT SetRangeAttr(HRESULT hr);

    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    bool m_vertical = false;
    bool m_showPercent = false;
    std::wstring m_bkgndSkin;
    std::wstring m_posSkin;
    CColor m_colorBar = CColor::None();
};

}  // namespace SOUI
