#pragma once

#include <string>

#include "engine/CAnchorParam.h"
#include "engine/CAudioFormatSettings.h"
#include "engine/CDalAnchor.h"

// The feature pages' logic as the engine calls it: what the controls hold, and the few page
// changes the engine makes. Features are named "AUDIO", "VIDEO" and "LONG_TEXT". UI thread
// only.
class IPageLogic {
public:
    // Pages of SetLongPage and SetVoicePage.
    static constexpr int kLongPageDrop = 0;
    static constexpr int kLongPageList = 1;
    static constexpr int kVoicePageAudioDrop = 0;
    static constexpr int kVoicePageVideoDrop = 1;
    static constexpr int kVoicePageList = 2;

    virtual ~IPageLogic() = default;

    // "mp3", "m4a", "wav" or "amr" from the format list; empty otherwise.
    virtual std::wstring GetAudioFormat() const = 0;
    // "txt", "doc" or "docx" from the transcript format buttons.
    virtual std::wstring GetTextOutputFormat() const = 0;
    // The single-voice editor's text; empty when there is no editor.
    virtual std::wstring GetEditorText() const = 0;
    // Sets the single-voice editor's text and puts the caret at the position (characters).
    virtual void SetEditorText(const std::wstring& text, int caret) = 0;

    // The current page's sliders.
    virtual int GetVolume() const = 0;
    virtual int GetTone() const = 0;
    // The speed slider's index, 1 to 16.
    virtual int GetSpeed() const = 0;
    // The speed in percent that an index stands for ("50" to "200"); empty for an unknown index.
    virtual std::wstring GetSpeedText(int index) const = 0;

    // The music path of the long-text page for "LONG_TEXT", else of the text page.
    virtual std::wstring GetBgmPath(const std::wstring& feature) const = 0;
    // Sets the music path of the current page.
    virtual void SetBgmPath(const std::wstring& path) = 0;
    // The current page's music slider divided by 10.
    virtual double GetBgmVolume() const = 0;
    // The check state of "check_addbgm", "check_loop" or "check_low" on the current page.
    virtual bool IsOptionChecked(const std::wstring& controlName) const = 0;
    // The long-text page's audio options, with a fresh music work path in the "pcm" folder.
    virtual CAudioFormatSettings GetLongTextOptions() const = 0;

    // Puts the engine's settings into the controls, and reads them back.
    virtual void RestoreSettings() = 0;
    virtual void SaveSettings() = 0;
    // Keeps the text page's volume, speed and tone before a page switch.
    virtual void RememberSliderValues() = 0;

    // Selects the first role of the multi-voice list and shows its settings.
    virtual void SelectFirstRole() = 0;
    // Shows the voice as "kind-name" in the settings panel's voice label.
    virtual void SetVoiceLabel(const CDalAnchor& voice) = 0;
    // The single-voice page's voice use: the voice chosen in the voice picker with its emotion
    // label and settings.
    virtual CAnchorParam GetSingleVoiceUse() const = 0;
    virtual void SetSingleVoiceUse(const CAnchorParam& voiceUse) = 0;

    // Tells the long-text list view ("LONG_TEXT") or the audio/video list view (any other
    // feature) that its data changed; the second form also selects the row.
    virtual void RefreshFileList(const std::wstring& feature) = 0;
    virtual void RefreshAndSelectRow(int row, const std::wstring& feature) = 0;
    virtual void SetLongPage(int index) = 0;
    virtual void SetVoicePage(int index) = 0;
    // The start button of the long-text page when that page is shown, else of the audio/video
    // page.
    virtual void SetStartButtonText(const std::wstring& text) = 0;
    // The current page's trial button: "试听前30字", "加载中" or "停止播放" with its skin.
    virtual void SetTryListenButton(const std::wstring& text) = 0;
    // The listen button of a role row shows "试听" again.
    virtual void SetRoleListenIdle(int row) = 0;
    // Writes the output folder into the three output-folder lists.
    virtual void UpdateOutputFolderCombos(const std::wstring& folder) = 0;
    // Passes a voice sample's listening state to the voice picker when it is open.
    virtual void UpdateVoicePickerListen(int tile, int emotion, int reset) = 0;
};
