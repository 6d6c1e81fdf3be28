#pragma once

#include "ui/kit/SSkinAni.h"

namespace SOUI {

// "gif": an animated skin decoded from a GIF (or any still image the kit
// decodes, which gives one frame). Frames are composed to the full picture
// with the disposal each frame asks for.
//
// Attributes (besides the skin base's): "src", a resource "TYPE:NAME" or a
// name alone, which reads the resource of type "gif"; always accepted, a
// missing or undecodable resource leaves the skin without frames.
// UI thread only.
class SSkinGif : public SSkinAni {
    SOUI_CLASS_NAME(SSkinGif, SSkinAni, L"gif")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSkinGif>& GetAttributeTable();
    int LoadFromFile(const std::wstring& path) override;
    int LoadFromMemory(const void* bytes, size_t size) override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    SSkinObjBase* MakeScaledCopy(int scale) const override;
};

}  // namespace SOUI
