#pragma once

#include "platform/kit/render/CFontDesc.h"
#include "platform/kit/render/CRefCounted.h"
#include "platform/kit/render/CRefPtr.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace SOUI {

class CKitFont;
using FontPtr = CRefPtr<CKitFont>;

// A font selected into a render target: a CFontDesc turned into a Pango font
// description of the mapped face (CFontFaceMap). Immutable after creation, so
// a font may be shared by render targets of any thread.
class CKitFont final : public CRefCounted {
public:
    // Sizes below 1 pixel become 1, above 1000 become 1000.
    static FontPtr Create(const CFontDesc& desc);

    const CFontDesc& GetDesc() const { return m_desc; }
    // Owned by the font.
    const PangoFontDescription* GetPangoDescription() const { return m_pango; }

private:
    explicit CKitFont(const CFontDesc& desc);
    ~CKitFont() override;

    CFontDesc m_desc;
    PangoFontDescription* m_pango;
};

}  // namespace SOUI
