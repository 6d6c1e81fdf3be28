/*
 * Each slider handler reads the slider, rewrites its label and, outside the single-voice mode,
 * passes the value to the selected role through m_roleSettings. The speed slider holds an index
 * that m_speedTable turns into a percent text. The music tick enables or disables its controls,
 * and reset puts every control of the current panel back to its default. The getters let a run
 * read the panel of whichever page is current.
 */
#include <algorithm>
#include <cwchar>
#include <string>

#include "engine/CBLLMain.h"
#include "engine/FeatureNames.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SSliderBar.h"
#include "ui/main/roles/IRoleSettingsTarget.h"
#include "ui/main/text/PanelControls.h"
#include "ui/main/text/SettingLabels.h"
#include "ui/main/window/CUIMain.h"

// The settings panel on the right of the text page (page 0) and the long-text
// page (page 2): sliders and their labels, music, delays and format, and the
// getters a run reads from the panel of the current feature.
namespace SOUI {
namespace {

constexpr int kDefaultVolume = 10;
constexpr int kDefaultSpeedIndex = 6;
constexpr int kDelayMax = 9;  // seconds
// Kept in the order of the format combo's entries: GetAudioFormat uses the selection index
// directly as the position in this array.
constexpr const wchar_t* kAudioFormats[] = {L"mp3", L"m4a", L"wav", L"amr"};
// UpdateMusicControls enables and redraws these controls together, following the music tick.
constexpr const wchar_t* kMusicControls[] = {L"wnd_bgm", L"check_loop", L"wnd_loop", L"check_low", L"wnd=low"};

// A label's text as an integer; 0 when it holds none.
int LabelNumber(const SWindow* label) {
    // wcstol reads only the leading digits, so a label of "7s" gives 7, and a label with no
    // leading number gives 0.
    return label ? static_cast<int>(std::wcstol(label->GetWindowText().c_str(), nullptr, 10)) : 0;
}

// The result is clamped to 0..kDelayMax: stepping up from "9" leaves 9, and stepping down from "0"
// leaves 0.
void StepDelay(SWindow* label, int step) {
    if (label)
        label->SetWindowText(std::to_wstring(std::clamp(LabelNumber(label) + step, 0, kDelayMax)));
}

// A window that is not a combo is left alone. A combo with no selection (-1) falls back to its
// first entry.
void SelectFirstWhenNone(SWindow* window) {
    auto* combo = dynamic_cast<SComboBase*>(window);
    if (combo && combo->GetCurSel() < 0)
        combo->SetCurSel(0);
}

}  // namespace

// Only the long-text button is checked here, so the multi-voice mode uses the text page's panel as
// well.
int CUIMain::PanelPage() const { return IsLeftBarChecked(kLongTextButton) ? kLongTextPage : kTextPage; }

// ---- sliders ----

void CUIMain::OnVolumeSlider() {
    const int volume = SliderValue(PanelControl(L"slider_volume"), kDefaultVolume);
    SetText(PanelControl(L"wnd_volume"), VolumeLabel(volume));
    // Outside the single-voice mode the role target gets the new volume. Per its interface, it
    // ignores the value when no role is selected.
    if (!IsLeftBarChecked(kSingleVoiceButton) && m_roleSettings)
        m_roleSettings->SetCurrentVolume(volume);
}

void CUIMain::OnSpeedSlider() {
    const int index = SliderValue(PanelControl(L"slider_speed"), kDefaultSpeedIndex);
    const std::wstring entry = GetSpeedText(index);
    // The table entry's leading number is the percent. An index that is missing from m_speedTable
    // gives an empty entry, and so a percent of 0.
    const int percent = static_cast<int>(std::wcstol(entry.c_str(), nullptr, 10));
    SetText(PanelControl(L"wnd_speed"), SpeedFactorLabel(percent));
    if (!IsLeftBarChecked(kSingleVoiceButton) && m_roleSettings)
        m_roleSettings->SetCurrentSpeed(percent);
}

void CUIMain::OnToneSlider() {
    const int tone = SliderValue(PanelControl(L"slider_tone"), 0);
    SetText(PanelControl(L"wnd_tone"), std::to_wstring(tone));
    if (!IsLeftBarChecked(kSingleVoiceButton) && m_roleSettings)
        m_roleSettings->SetCurrentTone(tone);
}

void CUIMain::OnFormatChanged() { SelectFirstWhenNone(PanelControl(L"cbx_format")); }
void CUIMain::OnVoiceKindChanged() { SelectFirstWhenNone(PanelControl(L"cbx_anchor")); }

// ---- delays (the text page's panel only has them in use) ----

void CUIMain::OnTextDelayDown() { StepDelay(m_textDelay, -1); }
void CUIMain::OnTextDelayUp() { StepDelay(m_textDelay, 1); }
void CUIMain::OnMusicDelayDown() { StepDelay(m_musicDelay, -1); }
void CUIMain::OnMusicDelayUp() { StepDelay(m_musicDelay, 1); }

// ---- music ----

void CUIMain::OnMusicVolumeButton() {
    if (SWindow* popup = PanelControl(L"wnd_bgmvolume"))
        popup->SetVisible(!popup->IsVisible(), true);
}

void CUIMain::OnAddMusic() { Engine().ChooseBgmFile(); }

void CUIMain::OnMusicCheck() { UpdateMusicControls(PanelPage()); }

void CUIMain::UpdateMusicControls(int page) {
    const SWindow* check = FindInPage(page, L"check_addbgm");
    const bool enable = check && check->IsChecked();
    // Every control is enabled or disabled first and only then redrawn in a second pass.
    for (const wchar_t* name : kMusicControls)
        if (SWindow* control = FindInPage(page, name))
            control->EnableWindow(enable, false);
    for (const wchar_t* name : kMusicControls)
        if (SWindow* control = FindInPage(page, name))
            control->Invalidate();
    // The music volume pop-up goes with the tick: unticked, it closes (taking the focus of its
    // slider with it) and its slider is out of use; ticked again, it waits closed for its button.
    if (SWindow* popup = FindInPage(page, L"wnd_bgmvolume")) {
        popup->EnableWindow(enable, false);
        if (!enable)
            popup->SetVisible(false, true);
    }
    // Only the text page has the two delay groups.
    if (page != kTextPage)
        return;
    for (const wchar_t* name : {L"wnd_delay1", L"wnd_delay2"})
        if (SWindow* group = FindInPage(page, name))
            group->EnableWindow(enable, true);
}

void CUIMain::SetBgmPath(const std::wstring& path) { SetText(PanelControl(L"edit_bgmpath"), path); }

// ---- reset and the single voice ----

void CUIMain::OnResetSettings() {
    const int page = PanelPage();
    SWindow* speed = FindInPage(page, L"slider_speed");
    SWindow* tone = FindInPage(page, L"slider_tone");
    SetSliderValue(FindInPage(page, L"slider_volume"), kDefaultVolume);
    SetSliderValue(tone, 0);
    SetSliderValue(speed, kDefaultSpeedIndex);
    // The label is taken from the slider's value after it has been set, so it shows whatever index
    // the slider actually holds.
    SetText(FindInPage(page, L"wnd_speed"), SpeedLabel(SliderValue(speed, kDefaultSpeedIndex)));
    SetText(FindInPage(page, L"wnd_volume"), VolumeLabel(kDefaultVolume));
    SetText(FindInPage(page, L"wnd_tone"), std::to_wstring(SliderValue(tone, 0)));
    if (page == kLongTextPage) {
        if (auto* kind = dynamic_cast<SComboBase*>(FindInPage(page, L"cbx_anchor")))
            kind->SetCurSel(0);
    } else {
        SetText(FindInPage(page, L"wnd_txtdelay"), L"0");
        SetText(FindInPage(page, L"wnd_bgmdelay"), L"0");
    }
    SetText(FindInPage(page, L"edit_bgmpath"), L"");
    for (const wchar_t* name : {L"check_addbgm", L"check_loop", L"check_low"})
        if (SWindow* check = FindInPage(page, name))
            check->SetCheck(false);
    if (auto* format = dynamic_cast<SComboBase*>(FindInPage(page, L"cbx_format")))
        format->SetCurSel(0);
    // Role settings are reset only in the multi-voice mode. OnMusicCheck then runs with the music
    // tick just cleared, which disables the music controls and closes the volume pop-up.
    if (IsLeftBarChecked(kMultiVoiceButton) && m_roleSettings)
        m_roleSettings->ResetRoleSettings();
    OnMusicCheck();
}

std::wstring CUIMain::SpeedLabel(int index) const {
    const std::wstring entry = GetSpeedText(index);
    // An index missing from m_speedTable shows "0.0" rather than a factor.
    return entry.empty() ? L"0.0" : SpeedFactorLabel(std::wcstol(entry.c_str(), nullptr, 10));
}

// Speed is stored as the slider index (1..16), not as a percent. ApplySingleVoiceSettings checks
// for exactly that range.
void CUIMain::RememberSliderValues() {
    m_singleVoice.volume = SliderValue(FindInPage(kTextPage, L"slider_volume"), kDefaultVolume);
    m_singleVoice.speed = SliderValue(FindInPage(kTextPage, L"slider_speed"), kDefaultSpeedIndex);
    m_singleVoice.tone = SliderValue(FindInPage(kTextPage, L"slider_tone"), 0);
}

void CUIMain::ShowVoiceSliders(int page, int volume, int speedIndex, int tone) {
    SetSliderValue(FindInPage(page, L"slider_volume"), volume);
    SetText(FindInPage(page, L"wnd_volume"), VolumeLabel(volume));
    SetSliderValue(FindInPage(page, L"slider_speed"), speedIndex);
    SetText(FindInPage(page, L"wnd_speed"), SpeedLabel(speedIndex));
    SetSliderValue(FindInPage(page, L"slider_tone"), tone);
    SetText(FindInPage(page, L"wnd_tone"), std::to_wstring(tone));
}

void CUIMain::ApplySingleVoiceSettings() {
    // A record that never went through the sliders (its speed still a percent) takes the
    // defaults, as a stored one out of range does.
    CAnchorParam& use = m_singleVoice;
    // For example, a record that holds speed 100 as a percent fails the 1..16 check and is shown
    // at index 6, while volume 10 and tone 0 pass their checks unchanged.
    if (use.volume < 0 || use.volume > 20)
        use.volume = kDefaultVolume;
    if (use.speed < 1 || use.speed > 16)
        use.speed = kDefaultSpeedIndex;
    if (use.tone < -10 || use.tone > 10)
        use.tone = 0;
    ShowVoiceSliders(kTextPage, use.volume, use.speed, use.tone);
    // Without a voice yet the label keeps what it shows rather than a bare "-".
    if (!use.anchor.IsEmpty())
        SetVoiceLabel(use.anchor);
}

void CUIMain::SetVoiceLabel(const CDalAnchor& voice) {
    // The label reads as the category's voice name, then "-", then the display name.
    SetText(m_voiceLabel, voice.categoryType.voice_name + L"-" + voice.displayName);
}

// ---- what a run reads ----

std::wstring CUIMain::GetAudioFormat() const {
    const auto* list = dynamic_cast<const SComboBase*>(PanelControl(L"cbx_format"));
    const int index = list ? list->GetCurSel() : -1;
    // No selection (-1), or an index past the four formats, gives an empty string.
    return index >= 0 && index < static_cast<int>(std::size(kAudioFormats)) ? kAudioFormats[index] : L"";
}

std::wstring CUIMain::GetTextOutputFormat() const {
    // "doc" is tested before "docx", and "txt" is returned when neither radio is checked. These
    // radios are looked up across the whole window, not inside the panel.
    for (const wchar_t* format : {L"doc", L"docx"}) {
        const SWindow* radio = FindChildByName(std::wstring(L"radio_") + format);
        if (radio && radio->IsChecked())
            return format;
    }
    return L"txt";
}

int CUIMain::GetVolume() const { return SliderValue(PanelControl(L"slider_volume"), kDefaultVolume); }
int CUIMain::GetTone() const { return SliderValue(PanelControl(L"slider_tone"), 0); }
int CUIMain::GetSpeed() const { return SliderValue(PanelControl(L"slider_speed"), kDefaultSpeedIndex); }

std::wstring CUIMain::GetSpeedText(int index) const {
    const auto it = m_speedTable.find(index);
    return it == m_speedTable.end() ? L"" : it->second;
}

// The page is chosen from the feature name given by the caller, not from the left bar.
std::wstring CUIMain::GetBgmPath(const std::wstring& feature) const {
    const auto* path = dynamic_cast<const SEdit*>(
        FindInPage(feature == kFeatureLongText ? kLongTextPage : kTextPage, L"edit_bgmpath"));
    return path ? path->GetText() : L"";
}

// The slider value is divided by ten: 10 gives 1.0 and 5 gives 0.5.
double CUIMain::GetBgmVolume() const { return SliderValue(PanelControl(L"slider_bgm"), 10) / 10.0; }

bool CUIMain::IsOptionChecked(const std::wstring& controlName) const {
    const SWindow* option = PanelControl(controlName.c_str());
    return option && option->IsChecked();
}

}  // namespace SOUI
