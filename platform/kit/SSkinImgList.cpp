/*
 * Implements the image-list skin. SetSource either keeps a PNG resource's bytes and header size or
 * loads a decoded bitmap. GetImage decodes the kept bytes when they are first needed. StateRect
 * cuts the bitmap into equal frames, which DrawState stretches or tiles. CopyImgListTo redraws
 * each frame into a new bitmap at another scale. Attributes go through a table before the skin
 * base.
 */
#include "platform/kit/SSkinImgList.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CPngReader.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {
namespace {

// Names match without case and digits 0..3 are also taken, so "High" gives 3, "2" gives 2, and "5"
// fails.
std::optional<uint32_t> ParseFilter(const std::wstring& value) {
    static const wchar_t* const kNames[] = {L"none", L"low", L"medium", L"high"};
    for (uint32_t i = 0; i < 4; ++i)
        if (EqualNoCase(value, kNames[i]))
            return i;
    std::optional<int> v = ParseInt(value);
    if (!v || *v < 0 || *v > 3)
        return std::nullopt;
    return static_cast<uint32_t>(*v);
}

}  // namespace

const BitmapPtr& SSkinImgList::GetImage() const {
    // Decoding is tried once. The bytes are freed whether or not it works, so a failure is logged
    // once, never retried, and HasImage then becomes false.
    if (!m_image && !m_encoded.empty()) {
        m_image = CImageDecoder::Decode(m_encoded.data(), m_encoded.size());
        if (!m_image)
            KitLog(L"image not decoded: " + m_source);
        // Swapping with an empty string releases the buffer's memory, which clear would keep.
        std::string().swap(m_encoded);
    }
    return m_image;
}

void SSkinImgList::SetImage(BitmapPtr image) {
    m_image = std::move(image);
    // Dropping pending PNG bytes keeps a later GetImage from replacing the bitmap set here.
    std::string().swap(m_encoded);
}

CSize SSkinImgList::GetImageSize() const {
    if (m_image)
        return CSize(m_image->GetWidth(), m_image->GetHeight());
    // The header's size counts only while the undecoded bytes are still held.
    return m_encoded.empty() ? CSize() : m_encodedSize;
}

HRESULT SSkinImgList::SetSource(const std::wstring& typeName) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app)
        return E_FAIL;
    // A PNG resource waits for its first use.
    if (std::optional<std::pair<std::wstring, std::wstring>> name = SApplication::SplitResName(typeName))
        if (std::optional<std::string> bytes = app->LoadRawBuffer(name->first, name->second))
            if (std::optional<CSize> size = CPngReader::ReadSize(bytes->data(), bytes->size())) {
                // Any earlier bitmap is dropped so that GetImage decodes these bytes instead of
                // returning it.
                m_image.reset();
                m_encoded = std::move(*bytes);
                m_encodedSize = *size;
                m_source = typeName;
                return S_OK;
            }
    // This path is taken when the name does not split, the resource is missing, or its header is
    // not a readable PNG. In those cases the application loads the image now.
    BitmapPtr image = app->LoadImage(typeName);
    if (!image)
        return E_FAIL;
    SetImage(std::move(image));
    return S_OK;
}

CSize SSkinImgList::GetSkinSize() const {
    if (!HasImage())
        return {};
    return StateRect(0).Size();
}

CRect SSkinImgList::StateRect(int state) const {
    if (!HasImage())
        return {};
    const CSize size = GetImageSize();
    const int w = size.cx, h = size.cy;
    if (m_vertical) {
        // Frames use integer division. With width 100 and 3 states, each frame is 33 wide, state 2
        // spans 66..99, and the last column is never drawn.
        const int fh = h / m_states;
        return {0, state * fh, w, (state + 1) * fh};
    }
    const int fw = w / m_states;
    return {state * fw, 0, (state + 1) * fw, h};
}

uint32_t SSkinImgList::ExpandMode() const { return MakeExpandMode(m_tile ? kExpandTile : kExpandStretch, m_filter); }

void SSkinImgList::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    if (!GetImage())
        return;
    rt->DrawBitmapEx(rect, GetImage().get(), StateRect(state), ExpandMode(), alpha);
}

void SSkinImgList::CopyImgListTo(SSkinImgList* other, int scale) const {
    CopyBaseTo(other, scale);
    other->m_states = m_states;
    other->m_vertical = m_vertical;
    other->m_tile = m_tile;
    other->m_filter = m_filter;
    // GetImage decodes a pending PNG here. Without an image, only the settings are copied.
    if (!GetImage())
        return;
    // Scale each frame to a whole number of pixels so that frames stay aligned.
    CSize frame = StateRect(0).Size();
    const int fw = ScaleLength(frame.cx, scale);
    const int fh = ScaleLength(frame.cy, scale);
    // Frame by frame, so that no frame's filter reaches into its neighbour.
    BitmapPtr scaled = CKitBitmap::Create(m_vertical ? fw : fw * m_states, m_vertical ? fh * m_states : fh);
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(scaled);
    // Without a render target, the copy keeps the settings but has no image.
    if (!rt)
        return;
    for (int i = 0; i < m_states; ++i) {
        const CRect dst = m_vertical ? CRect(0, i * fh, fw, (i + 1) * fh) : CRect(i * fw, 0, (i + 1) * fw, fh);
        rt->DrawBitmapEx(dst, GetImage().get(), StateRect(i), MakeExpandMode(kExpandStretch, kFilterHigh));
    }
    rt.reset();
    other->SetImage(scaled);
}

SSkinObjBase* SSkinImgList::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinImgList();
    CopyImgListTo(copy, scale);
    return copy;
}

const SAttrTable<SSkinImgList>& SSkinImgList::GetAttributeTable() {
    using S = SSkinImgList;
    using V = const std::wstring&;
    static const SAttrTable<SSkinImgList> table{
        {L"src", [](S& s, V v, bool) { return s.SetSource(v); }},
        {L"states", [](S& s, V v, bool) { return ParseIntInRange(v, 1, 64, s.m_states); }},
        {L"vertical",
         [](S& s, V v, bool) {
             // Any value is accepted; ParseBool decides the flag.
             s.m_vertical = ParseBool(v);
             return S_OK;
         }},
        {L"tile",
         [](S& s, V v, bool) {
             s.m_tile = ParseBool(v);
             return S_OK;
         }},
        {L"filterlevel",
         [](S& s, V v, bool) {
             // An unrecognised level fails and keeps the previous filter, which is 2 by default.
             std::optional<uint32_t> f = ParseFilter(v);
             if (!f)
                 return E_FAIL;
             s.m_filter = *f;
             return S_OK;
         }},
    };
    return table;
}

HRESULT SSkinImgList::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinObjBase::OnAttribute(name, value, loading);
}

}  // namespace SOUI
