#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// The base of animated skins ("skinani", not registered itself: the class
// name by which a player tells animated skins from still ones). Holds the
// frames, each a full-size picture with its delay in hundredths of a second
// as the file stores it, and draws the state it is given as the current
// frame, stretched over the rectangle.
//
// A scaled copy (a window of another scale) shares the frames of the skin it
// was copied from and draws them stretched; only its natural size scales.
// Frames set to be decoded later are decoded when first asked for (count,
// size, a frame, drawing), once for the skin and its copies.
// UI thread only.
class SSkinAni : public SSkinObjBase {
    SOUI_CLASS_NAME(SSkinAni, SSkinObjBase, L"skinani")

public:
    struct Frame {
        BitmapPtr bitmap;
        int delay = 0;  // hundredths of a second
    };

    // Each answers the number of frames loaded; 0 when nothing was decoded
    // (the skin keeps what it had). The base decodes nothing.
    virtual int LoadFromFile(const std::wstring& path) { return 0; }
    virtual int LoadFromMemory(const void* bytes, size_t size) { return 0; }

    int GetFrameCount() const;
    int GetCurrentFrame() const { return m_current; }
    // The delay of a frame (-1: the current one) in hundredths of a second;
    // -1 for a still skin (fewer than 2 frames) or an index out of range.
    int GetFrameDelay(int index = -1) const;
    // A frame's picture; null out of range.
    BitmapPtr GetFrameBitmap(int index) const;
    // Frame 0's size in pixels as decoded, whatever the skin's scale.
    CSize GetFrameSize() const;

    int GetStates() const override { return GetFrameCount(); }
    CSize GetSkinSize() const override;

protected:
    void DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const override;
    // Installs decoded frames made at this skin's scale; answers their count.
    int SetFrames(std::vector<Frame> frames);
    // Installs frames that `decode` makes when they are first asked for (their
    // count, a frame, drawing): a skin of the resource pool that nothing shows
    // decodes nothing, and loads no decoder library. `size` is the frames' size
    // as the file's header gives it, answered for the frame size until then
    // (laying out does not decode); empty: decode to know it. Decoding to no
    // frames keeps the frames the skin had.
    void SetFramesLater(std::function<std::vector<Frame>()> decode, CSize size = {});
    void CopyAniTo(SSkinAni* other, int scale) const;

private:
    // Frames still to be decoded, shared with scaled copies made before.
    struct PendingFrames {
        std::function<std::vector<Frame>()> decode;
        int scale = 100;
        CSize size;  // the frames' size from the file's header; empty when unknown
        bool decoded = false;
        std::shared_ptr<const std::vector<Frame>> frames;  // null when decoding gave none
    };
    // The frames, decoded first if they are pending; null when there are none.
    const std::vector<Frame>* Frames() const;

    mutable std::shared_ptr<const std::vector<Frame>> m_frames;  // shared with scaled copies
    mutable std::shared_ptr<PendingFrames> m_pending;            // null once decoded
    mutable int m_frameScale = 100;                              // the scale the frames were decoded at
    mutable int m_current = 0;                                   // the frame drawn last
};

}  // namespace SOUI
