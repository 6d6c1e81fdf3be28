/*
 * Runs the voice picker dialog. On WM_INITDIALOG it copies the catalogue's category map, checks
 * category 1 and both genders, attaches the tile and emotion adapters and fills the tiles.
 * Category and gender clicks stop trial listening, rebuild the tiles from the key they form and
 * hide the emotion row. Selecting a tile refills the emotion row for a multi-emotion voice.
 * Listening and use go through the virtual engine wrappers. m_listenTile and m_listenEmotion, set
 * through SetListenState, let a reselected tile show its playing emotion.
 */
#include "ui/main/voices/SDlgAnchors.h"

#include <array>

#include "engine/CAnchorParam.h"
#include "engine/CBLLMain.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/STileView.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SEmotionAdapter.h"

namespace SOUI {
namespace {

// Catalogue keys by category number - 1; the button of 9 reads "英文".
constexpr std::array<const wchar_t*, SDlgAnchors::kCategoryCount> kCategoryKeys = {
    L"全部", L"热门", L"多情感", L"数字人", L"通用", L"客服", L"直播", L"童音", L"英语", L"多语种", L"方言"};

// A description containing any of these picks the Chinese sample sentence.
constexpr const wchar_t* kChineseMarks[] = {L"中文", L"中英文", L"粤语", L"粤英文", L"通用"};

constexpr const wchar_t* kMultiEmotion = L"多情感";

}  // namespace

SDlgAnchors::SDlgAnchors(CBLLMain& engine) : SDlgBase(L"LAYOUT:XML_ANCHORS"), m_engine(engine) {}

SDlgAnchors::~SDlgAnchors() {
    // The lists may outlive this object's members by a little during
    // destruction of the host; detach the adapters first.
    if (m_thumView)
        m_thumView->SetAdapter(nullptr);
    if (m_emotionList)
        m_emotionList->SetAdapter(nullptr);
}

std::wstring SDlgAnchors::CategoryKey(int category, int genderMask) {
    // Outside 1..11 the key is empty, which RebuildTiles treats as no tiles.
    if (category < 1 || category > kCategoryCount)
        return {};
    const std::wstring key = kCategoryKeys[category - 1];
    // Only the two low bits count: category 2 with mask 1 gives the second key followed by ",男声";
    // mask 3 gives the bare key, and mask 0 gives an empty key.
    switch (genderMask & 3) {
    case 1:
        return key + L",男声";
    case 2:
        return key + L",女声";
    case 3:
        return key;
    default:
        return {};
    }
}

std::wstring SDlgAnchors::SampleSentence(const std::wstring& acoustic) {
    for (const wchar_t* mark : kChineseMarks)
        if (acoustic.find(mark) != std::wstring::npos)
            return kChineseSample;
    return kEnglishSample;
}

int SDlgAnchors::TrialId(int tile, int emotion) {
    // Each half is masked to 16 bits: tile 3 with emotion 2 gives 0x00020003, or 131075; emotion
    // -1 fills the high half with 0xFFFF, so the id is negative (-65533 for tile 3).
    const unsigned id = (static_cast<unsigned>(emotion) & 0xFFFFu) << 16 | (static_cast<unsigned>(tile) & 0xFFFFu);
    return static_cast<int>(id);
}

BOOL SDlgAnchors::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        Initialise();
        result = 1;
        return 1;
    }
    if (msg == WM_CLOSE) {
        // The window's own close goes through CloseDialog too, so it also stops listening and
        // clears the engine's flag.
        CloseDialog();
        result = 0;
        return 1;
    }
    if (msg == WM_IMAGE_LOADED) {
        SImageWndEx::RepaintLoaded(hwnd, lParam);
        result = 0;
        return 1;
    }
    if (msg == WM_DESTROY) {
        // The adapters are detached and the pointers nulled here, so the destructor skips the
        // views; the message still falls through to the base.
        if (m_thumView)
            m_thumView->SetAdapter(nullptr);
        if (m_emotionList)
            m_emotionList->SetAdapter(nullptr);
        m_thumView = nullptr;
        m_emotionList = nullptr;
        m_emotionBar = nullptr;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgAnchors::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD) {
        if (evt->nameFrom == L"btn_close") {
            CloseDialog();
            return 1;
        }
        if (evt->nameFrom == L"btn_bottom_use") {
            // With no tile selected the button does nothing.
            if (m_thumAdapter && m_thumAdapter->GetSelected() >= 0)
                OnUseVoice(m_thumAdapter->GetSelected());
            return 1;
        }
        // The category buttons are ids 101-111, so 101 + 11 is the first id past them.
        if (evt->idFrom >= kFirstCategoryId && evt->idFrom < kFirstCategoryId + kCategoryCount) {
            OnCategoryClick(evt->sender);
            return 1;
        }
        if (evt->idFrom == kMaleId || evt->idFrom == kFemaleId) {
            OnGenderClick(evt->sender);
            return 1;
        }
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgAnchors::Initialise() {
    m_emotionBar = FindChildByName(L"divAnchorEmotionList");
    m_category = 1;
    m_genderMask = 3;
    // Category 1 and both gender boxes start checked, matching m_category 1 and mask 3.
    for (int id : {kFirstCategoryId, kMaleId, kFemaleId})
        if (SWindow* button = FindChildByID(id))
            button->SetCheck(true);
    // A null catalogue leaves the map empty, so no tiles show.
    if (std::shared_ptr<CDalAnchorArray> catalogue = m_engine.GetCatalogue())
        m_catalogue = catalogue->GetCategoryMap();
    m_thumAdapter = std::make_unique<CAdapterThumGrid>();
    m_thumView = FindChildByName2<STileView>(L"tv_thumb");
    if (m_thumView)
        m_thumView->SetAdapter(m_thumAdapter.get());
    m_thumAdapter->SetListener(this);
    m_emotionAdapter = std::make_unique<SEmotionAdapter>();
    m_emotionList = FindChildByName2<SListViewExHor>(L"listEmotions");
    if (m_emotionList)
        m_emotionList->SetAdapter(m_emotionAdapter.get());
    m_emotionAdapter->SetListener(this);
    // Nothing is selected yet, so the emotion bar starts hidden.
    RebuildTiles();
    if (m_emotionBar)
        m_emotionBar->SetVisible(false, true);
    if (m_thumView)
        m_thumView->SetFocus();
}

void SDlgAnchors::RebuildTiles() {
    // Clearing also drops the adapter's selection; the dialog's copies are reset to match, so
    // OnSelectVoice treats the next click as new.
    m_thumAdapter->Clear();
    m_selectedTile = -1;
    m_selectedEmotion = -1;
    const std::wstring key = CategoryKey(m_category, m_genderMask);
    if (!key.empty()) {
        auto it = m_catalogue.find(key);
        if (it != m_catalogue.end())
            for (const CDalAnchor& voice : it->second)
                m_thumAdapter->AddVoice(voice);
    }
    // AddVoice does not redraw, so this one redraw shows the added voices.
    m_thumAdapter->notifyDataSetChanged();
}

void SDlgAnchors::HideEmotions() {
    if (m_emotionBar)
        m_emotionBar->SetVisible(false, true);
    m_emotionAdapter->Clear();
}

void SDlgAnchors::OnCategoryClick(SWindow* button) {
    // The categories act as a radio group: clicking the checked one changes nothing.
    if (button->IsChecked())
        return;
    // The button's user data holds its category number; values outside 1..11 are ignored.
    const int category = static_cast<int>(button->GetUserData());
    if (category < 1 || category > kCategoryCount)
        return;
    StopTryListen();
    // Buttons are numbered 100 + category, so category 3 unchecks button 103.
    if (SWindow* current = FindChildByID(m_category + 100))
        current->SetCheck(false);
    button->SetCheck(true);
    m_category = category;
    RebuildTiles();
    HideEmotions();
}

void SDlgAnchors::OnGenderClick(SWindow* box) {
    StopTryListen();
    // The box's user data is its mask bit, and its new check state sets or clears that bit;
    // unchecking both boxes gives mask 0 and an empty grid.
    const int bit = static_cast<int>(box->GetUserData()) & 3;
    if (box->IsChecked())
        m_genderMask |= bit;
    else
        m_genderMask &= ~bit;
    RebuildTiles();
    HideEmotions();
}

void SDlgAnchors::SetListenState(int tile, int emotion, bool reset) {
    // On reset the tile and emotion passed are still marked idle, so callers pass the ones that
    // were playing.
    if (reset) {
        m_listenTile = -1;
        m_listenEmotion = -1;
    } else {
        m_listenTile = tile;
        m_listenEmotion = emotion;
    }
    // The adapters are null until WM_INITDIALOG; a report before that only updates the fields.
    if (m_thumAdapter)
        m_thumAdapter->SetPlaying(tile, !reset);
    if (m_emotionAdapter)
        m_emotionAdapter->SetPlaying(emotion, !reset);
}

bool SDlgAnchors::OnSelectVoice(int tile) {
    // A repeated report for the same tile keeps the emotion row and its selection.
    if (tile == m_selectedTile)
        return true;
    m_selectedTile = tile;
    m_emotionAdapter->Clear();
    m_selectedEmotion = -1;
    const CDalAnchor voice = m_thumAdapter->GetVoice(tile);
    // Only a multi-emotion voice gets the emotion row; the row is already cleared, so any other
    // voice leaves it empty and hidden.
    if (voice.categoryType.voice_name != kMultiEmotion) {
        if (m_emotionBar)
            m_emotionBar->SetVisible(false, true);
        return true;
    }
    if (m_emotionBar)
        m_emotionBar->SetVisible(true, true);
    for (const CAnchorLabel& label : voice.labels)
        m_emotionAdapter->AddEmotion(label);
    // The first emotion is preselected; a voice without labels leaves none selected.
    if (!voice.labels.empty()) {
        m_emotionAdapter->Select(0);
        m_selectedEmotion = 0;
    }
    // If this tile's trial is still playing, its emotion is selected and shown playing instead of
    // the first.
    if (m_listenTile == tile && m_listenEmotion >= 0) {
        m_emotionAdapter->Select(m_listenEmotion);
        m_selectedEmotion = m_emotionAdapter->GetSelected();
        m_emotionAdapter->SetPlaying(m_listenEmotion, true);
    }
    m_emotionAdapter->notifyDataSetChanged();
    return true;
}

CAnchorParam SDlgAnchors::MakeTrialRole(int tile, int emotion) const {
    const CDalAnchor voice = m_thumAdapter->GetVoice(tile);
    const std::wstring text = SampleSentence(voice.acoustic);
    // The text length is counted in wchar_t units.
    return CAnchorParam(voice, m_emotionAdapter->GetEmotion(emotion), text, static_cast<int>(text.size()), 10, 100, 0);
}

bool SDlgAnchors::OnTryListen(int tile, bool play) {
    // Any running trial stops first, so a click with play false only stops it.
    StopTryListen();
    // Selecting another tile refills the emotion row, so the emotion read next belongs to this
    // tile.
    if (tile != m_thumAdapter->GetSelected())
        m_thumAdapter->SelectTile(tile);  // reports OnSelectVoice
    if (!play)
        return true;
    StartTrial(tile, m_emotionAdapter->GetSelected(), kTrialSourceTile);
    return true;
}

bool SDlgAnchors::OnEmotionClick(int emotion, bool play) {
    StopTryListen();
    // The emotion is recorded even when the click only stops playback.
    m_selectedEmotion = emotion;
    if (!play)
        return true;
    StartTrial(m_thumAdapter->GetSelected(), emotion, kTrialSourceEmotion);
    return true;
}

void SDlgAnchors::StartTrial(int tile, int emotion, int source) {
    // Without a device the buttons stay idle: the engine never hears of the trial.
    if (m_audioOutputCheck && !m_audioOutputCheck(GetHwnd()))
        return;
    TryListenAnchor(TrialId(tile, emotion), source, MakeTrialRole(tile, emotion));
}

bool SDlgAnchors::OnUseVoice(int tile) {
    // Out-of-range tiles, such as -1 when nothing is selected, are ignored.
    if (tile < 0 || tile >= m_thumAdapter->getCount())
        return true;
    const CDalAnchor voice = m_thumAdapter->GetVoice(tile);
    CAnchorLabel emotion;
    // The emotion row belongs to the selected tile: its selected emotion is used, else its first,
    // else an empty label.
    if (tile == m_selectedTile) {
        if (m_emotionAdapter->GetSelected() >= 0)
            emotion = m_emotionAdapter->GetEmotion(m_emotionAdapter->GetSelected());
        else if (m_emotionAdapter->getCount() > 0)
            emotion = m_emotionAdapter->GetEmotion(0);
    } else if (voice.categoryType.voice_name == kMultiEmotion && !voice.labels.empty()) {
        // The emotion row shows another tile's emotions: this voice takes its own first.
        emotion = voice.labels.front();
    }
    // The voice goes out in the mode and role row set before the run; the mode defaults to 2.
    UseAnchor(voice, emotion, m_mode, m_roleRow);
    CloseDialog();
    return true;
}

void SDlgAnchors::CloseDialog() {
    StopTryListen();
    m_engine.SetVoicePickerOpen(0);
    EndDialog(kResult);
}

int SDlgAnchors::TryListenAnchor(int id, int source, const CAnchorParam& role) {
    return m_engine.TryListenAnchor(id, source, role);
}

void SDlgAnchors::StopTryListen() { m_engine.StopTryListen(false); }

void SDlgAnchors::UseAnchor(const CDalAnchor& voice, const CAnchorLabel& emotion, int mode, int row) {
    m_engine.UseAnchor(voice, emotion, mode, row);
}

}  // namespace SOUI
