#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/CDalAnchorArray.h"
#include "ui/kit/SDlgBase.h"
#include "ui/main/voices/IEmotionItemListener.h"
#include "ui/main/voices/IThumItemListener.h"

class CAnchorParam;
class CBLLMain;

namespace SOUI {

class CAdapterThumGrid;
class SEmotionAdapter;
class SListViewExHor;
class STileView;

// The voice picker "主播列表" on "LAYOUT:XML_ANCHORS": the voices of the
// engine's catalogue (copied when the dialog starts) as tiles, filtered by a
// category bar (buttons 101-111) and two gender boxes (201 male, 202
// female), with a row of emotion buttons for a "多情感" voice. Tiles and
// emotions can be listened to; "使用" hands the voice and emotion to the
// engine for the mode the dialog was opened in (0 a new role, 1 the role at
// the role row, 2 the single-voice page) and closes. Every way out stops
// trial listening, clears the engine's picker-open flag and ends the run
// with 8.
//
// The engine reports the trial listening it starts and ends for the picker
// through SetListenState. The engine is borrowed. UI thread only.
class SDlgAnchors : public SDlgBase, public IThumItemListener, public IEmotionItemListener {
public:
    static constexpr INT_PTR kResult = 8;
    static constexpr int kFirstCategoryId = 101;
    static constexpr int kCategoryCount = 11;
    static constexpr int kMaleId = 201;
    static constexpr int kFemaleId = 202;
    static constexpr int kTrialSourceTile = 0;
    static constexpr int kTrialSourceEmotion = 4;
    static constexpr const wchar_t* kChineseSample = L"Tarvo文字语音转换软件，您的文字语音转换助手";
    static constexpr const wchar_t* kEnglishSample =
        L"Tarvo text to speech conversion software, your text to speech conversion assistant.";

    // The engine is borrowed and outlives the dialog.
    explicit SDlgAnchors(CBLLMain& engine);
    ~SDlgAnchors() override;

    void SetMode(int mode) { m_mode = mode; }
    void SetRoleIndex(int row) { m_roleRow = row; }
    // Asked before each trial with the picker's window: whether it can be heard; when not, the
    // check has told the user (over that window) and no trial starts. Empty: every trial starts.
    void SetAudioOutputCheck(std::function<bool(HWND picker)> check) { m_audioOutputCheck = std::move(check); }
    // A trial listening of the picker started (reset false) for a tile and
    // emotion, or ended (reset true).
    void SetListenState(int tile, int emotion, bool reset);

    // The catalogue key of a category (1-11) and gender mask (bit 1 male,
    // bit 2 female); empty for mask 0 or an unknown category.
    static std::wstring CategoryKey(int category, int genderMask);
    // The sentence a voice is tried with, by its language description.
    static std::wstring SampleSentence(const std::wstring& acoustic);
    // The trial request id: emotion index in the high half, tile in the low.
    static int TrialId(int tile, int emotion);

    CAdapterThumGrid* GetThumAdapter() const { return m_thumAdapter.get(); }
    SEmotionAdapter* GetEmotionAdapter() const { return m_emotionAdapter.get(); }
    int GetCategory() const { return m_category; }
    int GetGenderMask() const { return m_genderMask; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

    // IThumItemListener
    bool OnTryListen(int tile, bool play) override;
    bool OnUseVoice(int tile) override;
    bool OnSelectVoice(int tile) override;
    // IEmotionItemListener
    bool OnEmotionClick(int emotion, bool play) override;

protected:
    // The engine's trial listening and voice use; tests replace them.
    virtual int TryListenAnchor(int id, int source, const CAnchorParam& role);
    virtual void StopTryListen();
    virtual void UseAnchor(const CDalAnchor& voice, const CAnchorLabel& emotion, int mode, int row);

private:
    void Initialise();
    void RebuildTiles();
    void OnCategoryClick(SWindow* button);
    void OnGenderClick(SWindow* box);
    void HideEmotions();
    CAnchorParam MakeTrialRole(int tile, int emotion) const;
    // Starts the trial of the tile's voice in the emotion, when it can be heard.
    void StartTrial(int tile, int emotion, int source);
    void CloseDialog();

    std::unique_ptr<CAdapterThumGrid> m_thumAdapter;
    STileView* m_thumView = nullptr;
    std::unique_ptr<SEmotionAdapter> m_emotionAdapter;
    SListViewExHor* m_emotionList = nullptr;
    SWindow* m_emotionBar = nullptr;
    int m_listenTile = -1;
    int m_listenEmotion = -1;
    int m_selectedTile = -1;
    int m_selectedEmotion = -1;
    CDalAnchorArray::CategoryMap m_catalogue;
    int m_mode = 2;
    int m_roleRow = -1;
    int m_category = 1;
    int m_genderMask = 3;
    CBLLMain& m_engine;
    std::function<bool(HWND)> m_audioOutputCheck;
};

}  // namespace SOUI
