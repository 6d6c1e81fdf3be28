/*
 * Reads the text page's controls for the engine. Each getter looks up a named control in the page
 * of the main tab's current selection, or page 0 when there is no tab, and converts its state.
 * When the control is absent or of another type, the getter falls back to a fixed default.
 */
#include <algorithm>
#include <cwctype>

#include "engine/CBLLMain.h"
#include "engine/FeatureNames.h"
#include "platform/kit/controls/SComboBox.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "ui/main/CUIMain.h"

// The text page, its settings panel and the roles, as far as the page logic
// reads and writes them for the engine. The pages' own editing behaviour
// (markers, counting, sliders' labels, the voice picker) is not offered yet:
// those clicks are taken and do nothing.
namespace SOUI {
namespace {

int SliderValue(const SWindow* window, int fallback) {
    // The dynamic_cast makes a missing window, or one that is not a slider, yield the fallback.
    const auto* slider = dynamic_cast<const SSliderBar*>(window);
    return slider ? slider->GetValue() : fallback;
}

}  // namespace

// Hands the marker text "[=]" to the engine to insert at the caret.
void CUIMain::OnInsertPolyphone() { Engine().InsertTextAtCaret(L"[=]"); }
void CUIMain::OnInsertPause(const wchar_t* seconds) { Engine().InsertPause(seconds); }

void CUIMain::OnAddRole() {}
void CUIMain::OnReplaceVoice() {}
void CUIMain::OnTextDelayDown() {}
void CUIMain::OnTextDelayUp() {}
void CUIMain::OnMusicDelayDown() {}
void CUIMain::OnMusicDelayUp() {}
void CUIMain::OnConvert() {}
void CUIMain::OnTryListen() {}
void CUIMain::OnRecognitionLanguage() {}
void CUIMain::OnMusicVolumeButton() {}
void CUIMain::OnAddMusic() {}
void CUIMain::OnClearText() {}
void CUIMain::OnResetSettings() {}
void CUIMain::OnMusicCheck() {}
void CUIMain::OnEditorKillFocus() {}
void CUIMain::OnEditorNotify(EventArgs* /*evt*/) {}
void CUIMain::ApplySingleVoiceSettings() {}

bool CUIMain::OnRoleListen(int /*row*/) { return false; }
bool CUIMain::OnRoleSelected(int, int, int, const CAnchorParam&, const std::wstring&) { return false; }
bool CUIMain::OnRoleRemove(int /*roleCount*/) { return false; }
bool CUIMain::OnRoleChangeVoice(int /*row*/) { return false; }

std::wstring CUIMain::GetAudioFormat() const {
    const auto* list =
        dynamic_cast<const SComboBox*>(FindInPage(m_mainTab ? m_mainTab->GetCurSel() : 0, L"cbx_format"));
    // Empty when there is no list or nothing is selected.
    if (!list || list->GetCurSel() < 0)
        return L"";
    std::wstring text = list->GetLBText(list->GetCurSel());
    // Lower-cased before the comparison, so "MP3" gives "mp3", while any other text, for example
    // "flac", gives an empty result.
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    for (const wchar_t* known : {L"mp3", L"m4a", L"wav", L"amr"})
        if (text == known)
            return text;
    return L"";
}

std::wstring CUIMain::GetTextOutputFormat() const {
    // Searches the whole window rather than the page. "radio_doc" is checked before "radio_docx",
    // the first checked one wins, and with neither checked the format is "txt".
    for (const wchar_t* format : {L"doc", L"docx"}) {
        const SWindow* radio = FindChildByName(std::wstring(L"radio_") + format);
        if (radio && radio->IsChecked())
            return format;
    }
    return L"txt";
}

std::wstring CUIMain::GetEditorText() const { return m_editor ? m_editor->GetWindowText() : L""; }

void CUIMain::SetEditorText(const std::wstring& text, int caret) {
    auto* editor = dynamic_cast<SEdit*>(m_editor);
    if (!editor)
        return;
    editor->SetWindowText(text);
    // Start and end are equal, so the caret is placed without a selection. Nothing happens when
    // the editor is not an SEdit.
    editor->SetSel(caret, caret);
}

int CUIMain::GetVolume() const {
    // Falls back to 10 without a slider; tone falls back to 0 and speed to 6.
    return SliderValue(FindInPage(m_mainTab ? m_mainTab->GetCurSel() : 0, L"slider_volume"), 10);
}

int CUIMain::GetTone() const {
    return SliderValue(FindInPage(m_mainTab ? m_mainTab->GetCurSel() : 0, L"slider_tone"), 0);
}

int CUIMain::GetSpeed() const {
    return SliderValue(FindInPage(m_mainTab ? m_mainTab->GetCurSel() : 0, L"slider_speed"), 6);
}

std::wstring CUIMain::GetSpeedText(int index) const {
    const auto it = m_speedTable.find(index);
    // An index missing from the table gives empty text.
    return it == m_speedTable.end() ? L"" : it->second;
}

std::wstring CUIMain::GetBgmPath(const std::wstring& /*feature*/) const { return L""; }
void CUIMain::SetBgmPath(const std::wstring& /*path*/) {}

double CUIMain::GetBgmVolume() const {
    // Scaled by a tenth: slider value 7 gives 0.7, and a missing slider gives the fallback 10,
    // which becomes 1.0.
    return SliderValue(FindInPage(m_mainTab ? m_mainTab->GetCurSel() : 0, L"slider_bgm"), 10) / 10.0;
}

bool CUIMain::IsOptionChecked(const std::wstring& controlName) const {
    const SWindow* option = FindInPage(m_mainTab ? m_mainTab->GetCurSel() : 0, controlName.c_str());
    // False when the page has no control of that name.
    return option && option->IsChecked();
}

CAudioFormatSettings CUIMain::GetLongTextOptions() const { return CAudioFormatSettings(); }
void CUIMain::RestoreSettings() {}
void CUIMain::SaveSettings() {}
void CUIMain::RememberSliderValues() {}
void CUIMain::SelectFirstRole() {}
void CUIMain::SetVoiceLabel(const CDalAnchor& /*voice*/) {}
void CUIMain::SetTryListenButton(const std::wstring& /*text*/) {}
void CUIMain::SetRoleListenIdle(int /*row*/) {}
void CUIMain::UpdateOutputFolderCombos(const std::wstring& /*folder*/) {}
void CUIMain::UpdateVoicePickerListen(int /*tile*/, int /*emotion*/, int /*reset*/) {}

}  // namespace SOUI
