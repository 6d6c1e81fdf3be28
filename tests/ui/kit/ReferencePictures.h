#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/kit/render/CRenderTarget.h"
#include "tests/support/pictures/PictureComparison.h"
#include "ui/kit/SDlgBase.h"
#include "ui/kit/SDlgBaseWnd.h"

// Reference pictures of the program's windows, in tests/ui/kit/reference.
// With TVC_UI_REFERENCE_UPDATE set, the pictures are written there instead,
// for a person to look at and commit.
namespace SOUI {

// Compares the picture with the reference of that name (or writes it).
inline void CheckAgainstReference(const CKitBitmap& picture, const std::string& name) {
    EXPECT_TRUE(MatchesReferenceFile(picture, std::string(TVC_UI_KIT_REFERENCE) + "/" + name + ".png", name));
}

// The windows painted over each other as the screen shows them, inside `area`
// (screen coordinates), on white.
inline BitmapPtr ComposeWindowsIn(SHeadlessBackend& backend, const CRect& area, const std::vector<HWND>& windows) {
    BitmapPtr canvas = CKitBitmap::Create(area.Width(), area.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(canvas);
    rt->FillSolidRect(CRect(0, 0, area.Width(), area.Height()), CColor(0xFF, 0xFF, 0xFF));
    for (HWND hwnd : windows) {
        SHostWnd::FromHwnd(hwnd)->Paint();
        BitmapPtr picture = backend.Capture(hwnd);
        const CRect rect = backend.GetRect(hwnd);
        rt->DrawBitmap(CPoint(rect.left - area.left, rect.top - area.top), picture.get());
    }
    rt.reset();
    return canvas;
}

// The same inside the rectangle of `frame`.
inline BitmapPtr ComposeWindows(SHeadlessBackend& backend, HWND frame, const std::vector<HWND>& windows) {
    return ComposeWindowsIn(backend, backend.GetRect(frame), windows);
}

// A modal dialog over its owner as the screen shows it: the owner, the mask
// over it and the dialog, inside the mask's rectangle.
inline BitmapPtr ComposeMaskedDialog(SHeadlessBackend& backend, SDlgBase& dialog, HWND owner) {
    SDlgBaseWnd* mask = dialog.GetMaskWnd();
    if (!mask)
        return nullptr;
    return ComposeWindows(backend, mask->GetHwnd(), {owner, mask->GetHwnd(), dialog.GetHwnd()});
}

}  // namespace SOUI
