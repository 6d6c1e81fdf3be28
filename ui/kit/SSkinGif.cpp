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

HRESULT SSkinGif::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"src") {
        std::wstring type = L"gif", resName = value;
        if (const size_t colon = value.find(L':'); colon != std::wstring::npos) {
            type = value.substr(0, colon);
            resName = value.substr(colon + 1);
        }
        SApplication* app = SApplication::getSingletonPtr();
        // Decoded when first shown: the busy marks of the global skin pool are
        // made at start, and decoding a GIF loads FFmpeg.
        if (std::optional<std::string> bytes = app ? app->LoadRawBuffer(type, resName) : std::nullopt)
            if (!bytes->empty())
                SetFramesLater([bytes = std::move(*bytes)] {
                    return ToFrames(CImageDecoder::DecodeFrames(bytes.data(), bytes.size()));
                });
        return S_OK;
    }
    return SSkinAni::OnAttribute(name, value, loading);
}

SSkinObjBase* SSkinGif::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinGif();
    CopyAniTo(copy, scale);
    return copy;
}

}  // namespace SOUI
