#include "ui/kit/SSkinGif.h"

#include <vector>

#include "platform/kit/SApplication.h"
#include "platform/kit/render/CImageDecoder.h"

namespace SOUI {
namespace {

std::vector<SSkinAni::Frame> ToFrames(std::vector<CImageFrame> decoded) {
    std::vector<SSkinAni::Frame> frames;
    frames.reserve(decoded.size());
    for (CImageFrame& f : decoded)
        if (f.bitmap)
            frames.push_back({std::move(f.bitmap), f.delay});
    return frames;
}

}  // namespace

int SSkinGif::LoadFromFile(const std::wstring& path) {
    return SetFrames(ToFrames(CImageDecoder::DecodeFramesFile(path)));
}

int SSkinGif::LoadFromMemory(const void* bytes, size_t size) {
    if (!bytes || size == 0)
        return 0;
    return SetFrames(ToFrames(CImageDecoder::DecodeFrames(bytes, size)));
}

const SAttrTable<SSkinGif>& SSkinGif::GetAttributeTable() {
    static const SAttrTable<SSkinGif> table{
        {L"src",
         [](SSkinGif& g, const std::wstring& v, bool) {
             std::wstring type = L"gif", resName = v;
             if (const size_t colon = v.find(L':'); colon != std::wstring::npos) {
                 type = v.substr(0, colon);
                 resName = v.substr(colon + 1);
             }
             SApplication* app = SApplication::getSingletonPtr();
             if (std::optional<std::string> bytes = app ? app->LoadRawBuffer(type, resName) : std::nullopt)
                 g.LoadFromMemory(bytes->data(), bytes->size());
             return S_OK;
         }},
    };
    return table;
}

HRESULT SSkinGif::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinAni::OnAttribute(name, value, loading);
}

SSkinObjBase* SSkinGif::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinGif();
    CopyAniTo(copy, scale);
    return copy;
}

}  // namespace SOUI
