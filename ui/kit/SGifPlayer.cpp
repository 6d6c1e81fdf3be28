#include "ui/kit/SGifPlayer.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/SLayoutSize.h"

namespace SOUI {
namespace {

constexpr int kTickMs = 10;
constexpr int kZeroDelayWaitMs = 90;

}  // namespace

// The host's timeline is left in OnDestroy; by the time the last reference
// goes the host itself may be gone.
SGifPlayer::~SGifPlayer() = default;

bool SGifPlayer::PlayGifFile(const std::wstring& path) { return PlayFile(L"gif", path); }

bool SGifPlayer::PlayAPNGFile(const std::wstring& path) { return PlayFile(L"apng", path); }

bool SGifPlayer::PlayFile(const wchar_t* skinClass, const std::wstring& path) {
    SApplication* app = SApplication::getSingletonPtr();
    SObject* made = app ? app->CreateObject(skinClass, ObjType_Skin) : nullptr;
    auto* ani = dynamic_cast<SSkinAni*>(made);
    if (!ani) {
        if (made)
            made->Release();
        return false;
    }
    SAutoRefPtr<SSkinAni> skin = SAutoRefPtr<SSkinAni>::Adopt(ani);
    if (skin->LoadFromFile(path) == 0)
        return false;
    SetAniSkin(skin);
    if (IsVisible(true))
        JoinTimeline();
    // A player sized by its content takes the new picture's size.
    RequestRelayout();
    return true;
}

int SGifPlayer::CurrentWait() const {
    const int delay = m_skin ? m_skin->GetFrameDelay(m_frame) : -1;
    return delay > 0 ? delay * kTickMs : kZeroDelayWaitMs;
}

void SGifPlayer::SetAniSkin(SAutoRefPtr<SSkinAni> skin) {
    LeaveTimeline();
    m_skin = std::move(skin);
    m_frame = 0;
    // The first wait is taken when the player joins the timeline: a player that
    // is never shown leaves its skin's frames undecoded.
    Invalidate();
}

void SGifPlayer::JoinTimeline() {
    if (m_timeline || !m_skin || m_skin->GetFrameCount() < 2)
        return;
    ISwndContainer* container = GetContainer();
    if (container && container->RegisterTimelineHandler(this)) {
        m_timeline = container;
        m_timeLeft = CurrentWait();
    }
}

void SGifPlayer::LeaveTimeline() {
    if (m_timeline && m_timeline == GetContainer())
        m_timeline->UnregisterTimelineHandler(this);
    m_timeline = nullptr;
}

void SGifPlayer::OnNextFrame() {
    m_timeLeft -= kTickMs;
    if (m_timeLeft > 0 || !m_skin || m_skin->GetFrameCount() == 0)
        return;
    m_frame = (m_frame + 1) % m_skin->GetFrameCount();
    Invalidate();
    // The frame just reached waits its own delay.
    m_timeLeft = CurrentWait();
}

CSize SGifPlayer::GetDesiredSize(int wid, int hei) {
    if (!m_skin)
        return {};
    const CSize size = m_skin->GetFrameSize();
    const LayoutUnit unit = SLayoutSize::GetDefaultUnit();
    return {SLayoutSize{static_cast<float>(size.cx), unit}.ToPixels(GetScale()),
            SLayoutSize{static_cast<float>(size.cy), unit}.ToPixels(GetScale())};
}

const SAttrTable<SGifPlayer>& SGifPlayer::GetAttributeTable() {
    static const SAttrTable<SGifPlayer> table{
        {L"skin",
         [](SGifPlayer& g, const std::wstring& v, bool loading) {
             SApplication* app = SApplication::getSingletonPtr();
             if (!app || !app->GetSkinPool().HasSkin(v))
                 return E_FAIL;
             SkinPtr skin = app->GetSkinPool().GetSkin(v, g.GetScale());
             auto* ani = dynamic_cast<SSkinAni*>(skin.get());
             if (!ani)
                 return S_FALSE;
             g.SetAniSkin(SAutoRefPtr<SSkinAni>(ani));
             if (!loading && g.IsVisible(true))
                 g.JoinTimeline();
             return S_OK;
         }},
    };
    return table;
}

HRESULT SGifPlayer::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SGifPlayer::OnPaint(CRenderTarget* rt) {
    SWindow::OnPaint(rt);
    // A painted player is shown in a live host: the time to join its timeline
    // (at creation the host may not be ready for it yet).
    JoinTimeline();
    if (m_skin)
        m_skin->Draw(rt, GetClientRect(), m_frame);
}

void SGifPlayer::OnShowWindow(bool show) {
    if (!show) {
        LeaveTimeline();
        return;
    }
    m_timeLeft = CurrentWait();
    JoinTimeline();
}

void SGifPlayer::OnDestroy() {
    LeaveTimeline();
    SWindow::OnDestroy();
}

}  // namespace SOUI
