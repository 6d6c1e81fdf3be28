/*
 * Holds an animated skin's frames as one shared, unchangeable vector. The frames come at once from
 * SetFrames, or as a decode function from SetFramesLater that Frames runs on first need. CopyAniTo
 * shares both the frames and the pending record, so one decode serves every copy and each copy
 * takes the result on its own next call. m_frameScale is the scale the frames were made at, which
 * GetSkinSize converts to m_scale. m_current is the frame last drawn, and GetFrameDelay(-1) reads
 * it.
 */
#include "ui/kit/SSkinAni.h"

#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

const std::vector<SSkinAni::Frame>* SSkinAni::Frames() const {
    if (m_pending) {
        PendingFrames& pending = *m_pending;
        // A record shared by copies decodes only once, and dropping the function frees what it
        // captured.
        if (!pending.decoded) {
            std::vector<Frame> frames = pending.decode();
            pending.decode = nullptr;
            pending.decoded = true;
            // An empty result leaves frames null, so the skin keeps the frames it already had.
            if (!frames.empty())
                pending.frames = std::make_shared<const std::vector<Frame>>(std::move(frames));
        }
        if (pending.frames) {
            m_frames = pending.frames;
            m_frameScale = pending.scale;
        }
        // Only this skin's hold on the record goes; copies still holding it adopt the stored
        // frames on their next call.
        m_pending.reset();
    }
    return m_frames.get();
}

int SSkinAni::GetFrameCount() const {
    const std::vector<Frame>* frames = Frames();
    return frames ? static_cast<int>(frames->size()) : 0;
}

int SSkinAni::GetFrameDelay(int index) const {
    const int count = GetFrameCount();
    // Fewer than two frames means no animation, so there is no delay to report.
    if (count < 2)
        return -1;
    if (index == -1)
        index = m_current;
    if (index < 0 || index >= count)
        return -1;
    return (*m_frames)[index].delay;
}

BitmapPtr SSkinAni::GetFrameBitmap(int index) const {
    if (index < 0 || index >= GetFrameCount())
        return nullptr;
    return (*m_frames)[index].bitmap;
}

CSize SSkinAni::GetFrameSize() const {
    // When the hint has both sides above 0, the size is answered from it without forcing a decode.
    if (m_pending && !m_pending->decoded && m_pending->size.cx > 0 && m_pending->size.cy > 0)
        return m_pending->size;
    if (!GetFrameCount() || !(*m_frames)[0].bitmap)
        return {};
    return (*m_frames)[0].bitmap->GetSize();
}

CSize SSkinAni::GetSkinSize() const {
    const CSize size = GetFrameSize();
    const int frameScale = m_pending && !m_pending->decoded ? m_pending->scale : m_frameScale;
    if (frameScale == m_scale)
        return size;
    // Frames made at scale 100 and shown at 150 turn 32 x 32 into 48 x 48; integer division drops
    // any fraction.
    return {size.cx * m_scale / frameScale, size.cy * m_scale / frameScale};
}

void SSkinAni::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    const int count = GetFrameCount();
    if (!count)
        return;
    // -1, or a state past the last frame, keeps drawing the current one.
    if (state != -1 && state < count)
        m_current = state;
    const BitmapPtr& bitmap = (*m_frames)[m_current].bitmap;
    if (!bitmap)
        return;
    // The whole bitmap is stretched to the rect with high-quality filtering.
    rt->DrawBitmapEx(rect, bitmap.get(), CRect(CPoint(0, 0), bitmap->GetSize()),
                     MakeExpandMode(kExpandStretch, kFilterHigh), alpha);
}

int SSkinAni::SetFrames(std::vector<Frame> frames) {
    // An empty list keeps the frames the skin already has and answers 0.
    if (frames.empty())
        return 0;
    m_frames = std::make_shared<const std::vector<Frame>>(std::move(frames));
    // Dropped so a later Frames call cannot replace these frames with a pending decode.
    m_pending.reset();
    m_frameScale = m_scale;
    m_current = 0;
    return GetFrameCount();
}

void SSkinAni::SetFramesLater(std::function<std::vector<Frame>()> decode, CSize size) {
    // Frames still pending stay the fallback, as decoded frames would stay.
    if (m_pending && !m_pending->decoded)
        decode = [decode = std::move(decode), earlier = m_pending->decode] {
            std::vector<Frame> frames = decode();
            return frames.empty() ? earlier() : frames;
        };
    // A new record, so copies still sharing the old one keep their own decode.
    m_pending = std::make_shared<PendingFrames>();
    m_pending->decode = std::move(decode);
    m_pending->scale = m_scale;
    m_pending->size = size;
}

void SSkinAni::CopyAniTo(SSkinAni* other, int scale) const {
    CopyBaseTo(other, scale);
    other->m_frames = m_frames;
    other->m_pending = m_pending;
    other->m_frameScale = m_frameScale;
}

}  // namespace SOUI
