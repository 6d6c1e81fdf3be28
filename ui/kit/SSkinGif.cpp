/*
 * Turns GIF bytes (or any still image the decoder reads) into animated-skin frames, either at once
 * from a file or buffer, or from the resource named by "src", decoded only when first needed.
 * Decoded frames pass through ToFrames, which keeps only those with a bitmap, before the base
 * installs them. For a deferred resource, the GIF header's screen size is read first, so layout
 * can size the skin without decoding. Scaled copies come from CopyAniTo and share the frames.
 */
#include "ui/kit/SSkinGif.h"

#include <vector>

#include "platform/kit/SApplication.h"
#include "platform/kit/render/CImageDecoder.h"

namespace SOUI {
namespace {

// Frames without a bitmap are dropped, so the count can be lower than the decoder's; delays pass
// through unchanged.
std::vector<SSkinAni::Frame> ToFrames(std::vector<CImageFrame> decoded) {
    std::vector<SSkinAni::Frame> frames;
    frames.reserve(decoded.size());
    for (CImageFrame& f : decoded)
        if (f.bitmap)
            frames.push_back({std::move(f.bitmap), f.delay});
    return frames;
}

// The size of a GIF's frames: its logical screen, which FFmpeg's decoder gives
// every frame. Empty for anything else.
CSize GifScreenSize(const std::string& bytes) {
    // Thirteen bytes cover the six-byte signature plus the seven-byte logical screen descriptor.
    if (bytes.size() < 13 || (bytes.compare(0, 6, "GIF87a") != 0 && bytes.compare(0, 6, "GIF89a") != 0))
        return {};
    const auto byte = [&](size_t i) { return int(static_cast<unsigned char>(bytes[i])); };
    // Width is at bytes 6–7 and height at bytes 8–9, low byte first: bytes 0x40 0x01 give 320.
    const CSize size{byte(6) | byte(7) << 8, byte(8) | byte(9) << 8};
    // The product is taken in 64 bits so two large sides cannot overflow int before the
    // comparison.
    if (size.cx > CKitBitmap::kMaxSide || size.cy > CKitBitmap::kMaxSide ||
        int64_t(size.cx) * size.cy > CKitBitmap::kMaxPixels)
        return {};  // refused by the decoder: no frames, no size
    return size;
}

}  // namespace

int SSkinGif::LoadFromFile(const std::wstring& path) {
    return SetFrames(ToFrames(CImageDecoder::DecodeFramesFile(path)));
}

int SSkinGif::LoadFromMemory(const void* bytes, size_t size) {
    // A null or empty buffer answers 0 without calling the decoder, so the skin keeps its frames.
    if (!bytes || size == 0)
        return 0;
    return SetFrames(ToFrames(CImageDecoder::DecodeFrames(bytes, size)));
}

const SAttrTable<SSkinGif>& SSkinGif::GetAttributeTable() {
    static const SAttrTable<SSkinGif> table{
        {L"src",
         [](SSkinGif& g, const std::wstring& v, bool) {
             // The value is split at its first colon: "png:logo" reads type "png", name "logo";
             // "logo" alone reads type "gif".
             std::wstring type = L"gif", resName = v;
             if (const size_t colon = v.find(L':'); colon != std::wstring::npos) {
                 type = v.substr(0, colon);
                 resName = v.substr(colon + 1);
             }
             SApplication* app = SApplication::getSingletonPtr();
             // Decoded when first shown: the busy marks of the global skin pool are
             // made at start, and decoding a GIF loads FFmpeg.
             if (std::optional<std::string> bytes = app ? app->LoadRawBuffer(type, resName) : std::nullopt)
                 if (!bytes->empty()) {
                     const CSize size = GifScreenSize(*bytes);
                     g.SetFramesLater(
                         [bytes = std::move(*bytes)] {
                             return ToFrames(CImageDecoder::DecodeFrames(bytes.data(), bytes.size()));
                         },
                         size);
                 }
             return S_OK;
         }},
    };
    return table;
}

HRESULT SSkinGif::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Names absent from this table fall through to the animated skin base.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinAni::OnAttribute(name, value, loading);
}

SSkinObjBase* SSkinGif::MakeScaledCopy(int scale) const {
    // The copy keeps the type, so it reuses this class's attributes and loaders.
    auto* copy = new SSkinGif();
    CopyAniTo(copy, scale);
    return copy;
}

}  // namespace SOUI
