#pragma once

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRefCounted.h"
#include "platform/kit/render/CRefPtr.h"
#include "platform/kit/render/CSize.h"

namespace SOUI {

class SEditObject;
using EditObjectPtr = CRefPtr<SEditObject>;

// An object inside an edit box's text, standing on one U+FFFC character: an
// image drawn on the line's baseline at its size times the window's scale.
// Kinds of objects derive from it (SSmileyCtrl). Shared by reference between
// the box and its undo steps. UI thread only.
class SEditObject : public CRefCounted {
public:
    const BitmapPtr& GetImage() const { return m_image; }
    // Pixels at the scale (percent); 0 x 0 without an image.
    CSize GetSize(int scale) const;

protected:
    SEditObject() = default;
    void SetImage(BitmapPtr image) { m_image = std::move(image); }

private:
    BitmapPtr m_image;
};

}  // namespace SOUI
