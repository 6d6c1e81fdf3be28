#pragma once

#include <string>

#include "platform/kit/ISwndContainer.h"
#include "platform/kit/SWindow.h"
#include "ui/kit/SSkinAni.h"

namespace SOUI {

// "gifplayer": plays an animated skin. Its natural size is the skin's frame
// size in the default layout unit. From its first paint while shown, and as
// long as its skin has more than one frame, it is on its host's timeline (a tick every 10 ms) and each
// frame stays for its own delay (a delay of 0 counts as 90 ms).
//
// Attributes (besides SWindow's): "skin", the name of an animated skin; an
// unknown name is refused, a still skin is ignored.
// UI thread only.
class SGifPlayer : public SWindow, public ITimelineHandler {
    SOUI_CLASS_NAME(SGifPlayer, SWindow, L"gifplayer")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SGifPlayer>& GetAttributeTable();
    ~SGifPlayer() override;

    // Make an animated skin from a GIF file (or an APNG one, for which no
    // skin class exists, so that form always fails) and play it. False when
    // the skin cannot be made or the file gives no frame.
    bool PlayGifFile(const std::wstring& path);
    bool PlayAPNGFile(const std::wstring& path);

    SSkinAni* GetAniSkin() const { return m_skin.get(); }
    int GetCurrentFrame() const { return m_frame; }
    bool IsOnTimeline() const { return m_timeline != nullptr; }

    CSize GetDesiredSize(int wid, int hei) override;
    void OnNextFrame() override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnShowWindow(bool show) override;
    void OnDestroy() override;

private:
    bool PlayFile(const wchar_t* skinClass, const std::wstring& path);
    void SetAniSkin(SAutoRefPtr<SSkinAni> skin);
    // The wait on the current frame in ms.
    int CurrentWait() const;
    void JoinTimeline();
    void LeaveTimeline();

    SAutoRefPtr<SSkinAni> m_skin;
    int m_frame = 0;
    int m_timeLeft = 0;                    // ms
    ISwndContainer* m_timeline = nullptr;  // the container whose timeline this player is on
};

}  // namespace SOUI
