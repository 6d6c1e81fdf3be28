/*
 * Restores every page's controls from the engine's settings file and run settings, writes them
 * back on save, and keeps the three output-folder lists showing the same row. RestoreSettings
 * fills the text panel, the long-text panel and the roles first, then sets the music controls, the
 * output lists and the language and transcript radios. SaveSettings reads the radios into the run
 * settings and then the two panels into the file. The small helpers accept a null or non-combo
 * window, so a control the layout lacks is skipped rather than dereferenced. In the output lists,
 * row data 0 marks the chosen-folder row, whose text is rewritten with the current folder, and
 * data 2 marks the row that asks for a custom folder.
 */
#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/CBLLMain.h"
#include "engine/CDalAnchorArray.h"
#include "engine/FeatureNames.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/controls/SComboBase.h"
#include "ui/kit/EventCBSelChanging.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/main/roles/IRoleStore.h"
#include "ui/main/text/PanelControls.h"
#include "ui/main/window/CUIMain.h"
#include "ui/main/window/MainWindowMessages.h"

// The settings exchange between the pages' controls and the engine's settings
// file, the recognition-language radios and the three output-folder lists.
namespace SOUI {
namespace {

constexpr int kDefaultVolume = 10;
// Slider index 6 is normal speed: SpeedIndexOf maps 100 percent to (100 - 40) / 10 = 6.
constexpr int kDefaultSpeedIndex = 6;
constexpr int kDefaultSpeedPercent = 100;
constexpr int kDefaultMusicVolume = 10;
// The row order of each "cbx_format" list; FormatIndex and FormatOf convert between rows and these
// names.
constexpr const wchar_t* kAudioFormats[] = {L"mp3", L"m4a", L"wav", L"amr"};
// The long-text service's speaker number of each "cbx_anchor" row.
constexpr int kLongTextSpeakers[] = {0, 1, 4, 3};
// Appended to the output-folder text only when the engine reports GetDoneCreatDir.
constexpr const wchar_t* kSubfolder = L"Tarvo文字语音转换软件";

// Item data of the output lists' rows.
constexpr LPARAM kChosenFolderData = 0;
// Only data 0 and 2 are used in this file.
constexpr LPARAM kCustomFolderData = 2;

// Returns -1 for a null window, a non-combo window or a combo with no selection.
int Selection(const SWindow* window) {
    const auto* combo = dynamic_cast<const SComboBase*>(window);
    return combo ? combo->GetCurSel() : -1;
}

void Select(SWindow* window, int index) {
    if (auto* combo = dynamic_cast<SComboBase*>(window))
        combo->SetCurSel(index);
}

bool Checked(const SWindow* window) { return window && window->IsChecked(); }

void Check(SWindow* window, bool check) {
    if (window)
        window->SetCheck(check);
}

// Code checks one radio of a group; the kit unchecks the others only on a click.
void CheckOneOf(const SWindow* root, std::initializer_list<const wchar_t*> names, const wchar_t* checked) {
    // Each name's control is checked only when the name equals `checked`; a name the layout lacks
    // is skipped by Check.
    for (const wchar_t* name : names)
        Check(root->FindChildByName(name), std::wstring(name) == checked);
}

int IntegerOf(const SWindow* window) {
    // Reads the leading digits, so "12s" gives 12; text that does not start with a number, or a
    // null window, gives 0.
    return window ? static_cast<int>(std::wcstol(window->GetWindowText().c_str(), nullptr, 10)) : 0;
}

int FormatIndex(const std::wstring& format) {
    // The loop starts at 1 because row 0 ("mp3") is also the answer for any unknown format.
    for (int i = 1; i < static_cast<int>(std::size(kAudioFormats)); ++i)
        if (format == kAudioFormats[i])
            return i;
    return 0;
}

std::wstring FormatOf(const SWindow* list) {
    const int index = Selection(list);
    // No selection, or a row past the table, saves as "mp3".
    return index >= 0 && index < static_cast<int>(std::size(kAudioFormats)) ? kAudioFormats[index] : L"mp3";
}

// A role's stored speed index from its percent: 50 .. 200 in steps of 10 give 1 .. 16.
int SpeedIndexOf(int percent) {
    if (percent < 50 || percent > 200 || percent % 10 != 0)
        return kDefaultSpeedIndex;
    // For example 120 gives 8; 55, 210 and 0 all fall back to index 6.
    return (percent - 40) / 10;
}

int RowOfData(const SComboBoxEx* list, LPARAM data) {
    for (int row = 0; row < list->GetCount(); ++row)
        if (list->GetItemData(row) == data)
            return row;
    // -1 when no row carries the data.
    return -1;
}

std::wstring Translated(const std::wstring& text) {
    SApplication* app = SApplication::getSingletonPtr();
    // Without an application object the text is returned untranslated.
    return app ? app->tr(text, L"text") : text;
}

}  // namespace

// ---- getters ----

int CUIMain::GetLongTextVoice() const {
    const int index = Selection(FindInPage(kLongTextPage, L"cbx_anchor"));
    // For example row 2 gives speaker 4; no selection (-1) gives 0.
    return index >= 0 && index < static_cast<int>(std::size(kLongTextSpeakers)) ? kLongTextSpeakers[index] : 0;
}

// Built from the long-text panel's current state on each call. The music work file's path is the
// PCM folder plus the music file's base name plus "_bgm.pcm", passed through MakeUniqueFilePath.
CAudioFormatSettings CUIMain::GetLongTextOptions() const {
    CAudioFormatSettings options;
    options.m_musicFile = GetBgmPath(kFeatureLongText);
    const std::wstring pcmFolder = GetPcmFolder();
    // Without a data folder the work file would land in the current folder: it stays unnamed.
    if (!options.m_musicFile.empty() && !pcmFolder.empty())
        options.m_musicPcmFile =
            MakeUniqueFilePath(pcmFolder + GetFileBaseName(options.m_musicFile) + L"_bgm.pcm", false);
    options.m_addMusic = IsOptionChecked(L"check_addbgm") ? 1 : 0;
    options.m_loop = IsOptionChecked(L"check_loop") ? 1 : 0;
    options.m_ducking = IsOptionChecked(L"check_low") ? 1 : 0;
    options.m_voiceIndex = GetLongTextVoice();
    options.m_musicVolumeFactor = GetBgmVolume();
    options.m_volume = GetVolume();
    options.m_speed = GetSpeed();
    options.m_tone = GetTone();
    options.m_format = GetAudioFormat();
    return options;
}

// ---- recognition language ----

void CUIMain::OnRecognitionLanguage() {
    // A missing "radio_zh" counts as unchecked, so the language becomes "eng".
    if (Checked(FindChildByName(L"radio_zh")))
        OnLanguageChinese();
    else
        OnLanguageEnglish();
}

void CUIMain::OnLanguageChinese() { Engine().GetRunSettings().m_recognitionLanguage = L"zh"; }
void CUIMain::OnLanguageEnglish() { Engine().GetRunSettings().m_recognitionLanguage = L"eng"; }

// ---- restore ----

void CUIMain::RestoreSettings() {
    // The panels are filled first so that UpdateMusicControls follows the music check boxes they
    // have just restored.
    RestoreTextPanel();
    RestoreLongTextPanel();
    UpdateMusicControls(kLongTextPage);
    UpdateMusicControls(kTextPage);
    UpdateOutputFolderCombos(Engine().GetOutputFolder());
    // A choice the file does not hold (a first start) keeps the radio the layout ticks, and the
    // engine takes it from there: the runs then do what the page shows.
    CConvertSettings& run = Engine().GetRunSettings();
    // OnRecognitionLanguage writes the run setting from the radio that is shown.
    if (run.m_recognitionLanguage.empty())
        OnRecognitionLanguage();
    else
        CheckOneOf(this, {L"radio_zh", L"radio_eng"}, run.m_recognitionLanguage == L"zh" ? L"radio_zh" : L"radio_eng");
    if (run.m_transcriptFormat.empty()) {
        run.m_transcriptFormat = GetTextOutputFormat();
    } else {
        // Any stored value other than "txt" or "doc" shows the docx radio.
        const wchar_t* transcript = run.m_transcriptFormat == L"txt"   ? L"radio_txt"
                                    : run.m_transcriptFormat == L"doc" ? L"radio_doc"
                                                                       : L"radio_docx";
        CheckOneOf(this, {L"radio_txt", L"radio_doc", L"radio_docx"}, transcript);
    }
}

void CUIMain::RestoreTextPanel() {
    const CBLLConfigFile& file = Engine().GetConfigFile();
    const COutputOptions options = file.GetOneAnchorOutput();
    SetText(m_textDelay, std::to_wstring(options.m_textDelay));
    SetText(m_musicDelay, std::to_wstring(options.m_musicDelay));
    Check(FindInPage(kTextPage, L"check_addbgm"), options.m_addMusic != 0);
    Check(FindInPage(kTextPage, L"check_loop"), options.m_loop != 0);
    Check(FindInPage(kTextPage, L"check_low"), options.m_ducking != 0);
    // A stored music volume outside 1..20 shows the default of 10.
    const bool musicVolumeValid = options.m_musicVolume >= 1 && options.m_musicVolume <= 20;
    SetSliderValue(FindInPage(kTextPage, L"slider_bgm"),
                   musicVolumeValid ? options.m_musicVolume : kDefaultMusicVolume);

    // Corrects the stored values and shows them on the sliders, their labels and the voice label.
    m_singleVoice = file.GetOneAnchor();
    ApplySingleVoiceSettings();
    // The text page's format comes from the run settings, not from the format that SaveTextPanel
    // writes into this page's options.
    Select(FindInPage(kTextPage, L"cbx_format"), FormatIndex(Engine().GetRunSettings().m_audioFormat));

    // Without a role store the stored roles are not read at all.
    if (!m_roleStore)
        return;
    // Roles are stored with a speed slider index and kept in the store as a percent;
    // GetSpeedText's entry is read as a number, and its leading digits decide the percent. Stored
    // role text is dropped.
    for (const auto& [index, stored] : file.GetMoreAnchors()) {
        CAnchorParam role = stored;
        role.text.clear();
        role.textLength = 0;
        // An index the table lacks would give a speed the synthesis cannot use: normal speed.
        const std::wstring percent = GetSpeedText(stored.speed);
        role.speed =
            percent.empty() ? kDefaultSpeedPercent : static_cast<int>(std::wcstol(percent.c_str(), nullptr, 10));
        m_roleStore->AddRole(role);
    }
}

void CUIMain::RestoreLongTextPanel() {
    const CBLLConfigFile& file = Engine().GetConfigFile();
    const COutputOptions options = file.GetLongTextOutput();
    const CAnchorParam voice = file.GetLongTextAnchor();
    Check(FindInPage(kLongTextPage, L"check_addbgm"), options.m_addMusic != 0);
    Check(FindInPage(kLongTextPage, L"check_loop"), options.m_loop != 0);
    Check(FindInPage(kLongTextPage, L"check_low"), options.m_ducking != 0);
    // The sliders clamp what they are given.
    ShowVoiceSliders(kLongTextPage, voice.volume, voice.speed, voice.tone);
    // A music volume the slider cannot show (the file's 0 for a missing key) keeps the layout's:
    // clamped to 1 of 20 the document's music would be all but silent.
    if (options.m_musicVolume >= 1 && options.m_musicVolume <= 20)
        SetSliderValue(FindInPage(kLongTextPage, L"slider_bgm"), options.m_musicVolume);
    const int speaker = voice.segmentIndex;
    // The file holds the list row (SaveLongTextPanel stores the selection), so only rows 0..3 are
    // valid; -1 or any other value selects row 0.
    Select(FindInPage(kLongTextPage, L"cbx_anchor"), speaker >= 0 && speaker <= 3 ? speaker : 0);
    // The page's own stored format; none stored keeps the layout's.
    if (!options.m_format.empty())
        Select(FindInPage(kLongTextPage, L"cbx_format"), FormatIndex(options.m_format));
}

// ---- save ----

void CUIMain::SaveSettings() {
    CConvertSettings& run = Engine().GetRunSettings();
    // Reading the radios here keeps the run settings in step with the page even when no radio was
    // clicked during the session.
    run.m_recognitionLanguage = Checked(FindChildByName(L"radio_zh")) ? L"zh" : L"eng";
    run.m_transcriptFormat = GetTextOutputFormat();
    SaveTextPanel();
    SaveLongTextPanel();
}

void CUIMain::SaveTextPanel() {
    CBLLConfigFile& file = Engine().GetConfigFile();
    // The single-voice setting takes the sliders only when the page is left; at quit on that
    // page they would be lost.
    if (IsLeftBarChecked(kSingleVoiceButton))
        RememberSliderValues();
    // With no voice chosen, a voice is looked up by name in the catalogue. The emotion is cleared
    // even when there is no catalogue, and the voice then stays empty.
    if (m_singleVoice.anchor.IsEmpty()) {
        if (const auto catalogue = Engine().GetCatalogue())
            m_singleVoice.anchor = catalogue->FindAnchor(L"小云", L"");
        m_singleVoice.emotion = CAnchorLabel();
    }
    file.SetOneAnchor(m_singleVoice);

    // Roles are keyed 0..n-1 in the store's order. Each is a by-value copy, so converting its
    // percent to a slider index leaves the store unchanged.
    std::map<int, CAnchorParam> roles;
    if (m_roleStore)
        for (CAnchorParam role : m_roleStore->GetRoles()) {
            role.speed = SpeedIndexOf(role.speed);
            roles.emplace(static_cast<int>(roles.size()), role);
        }
    file.SetMoreAnchors(roles);

    COutputOptions options;
    options.m_addMusic = Checked(FindInPage(kTextPage, L"check_addbgm")) ? 1 : 0;
    options.m_loop = Checked(FindInPage(kTextPage, L"check_loop")) ? 1 : 0;
    options.m_ducking = Checked(FindInPage(kTextPage, L"check_low")) ? 1 : 0;
    // The delay labels are parsed back with IntegerOf, so a blank label saves 0.
    options.m_textDelay = IntegerOf(m_textDelay);
    options.m_musicDelay = IntegerOf(m_musicDelay);
    options.m_musicVolume = SliderValue(FindInPage(kTextPage, L"slider_bgm"), kDefaultMusicVolume);
    // Saved per page, but on restore only the long-text page reads its own format back.
    options.m_format = FormatOf(FindInPage(kTextPage, L"cbx_format"));
    file.SetOneAnchorOutput(options);
}

void CUIMain::SaveLongTextPanel() {
    CBLLConfigFile& file = Engine().GetConfigFile();
    CAnchorParam voice;
    voice.volume = SliderValue(FindInPage(kLongTextPage, L"slider_volume"), kDefaultVolume);
    voice.speed = SliderValue(FindInPage(kLongTextPage, L"slider_speed"), kDefaultSpeedIndex);
    voice.tone = SliderValue(FindInPage(kLongTextPage, L"slider_tone"), 0);
    // Stores the row, not the speaker number; with no selection this is -1, which restore maps to
    // row 0.
    voice.segmentIndex = Selection(FindInPage(kLongTextPage, L"cbx_anchor"));
    file.SetLongTextAnchor(voice);

    COutputOptions options;
    options.m_addMusic = Checked(FindInPage(kLongTextPage, L"check_addbgm")) ? 1 : 0;
    options.m_loop = Checked(FindInPage(kLongTextPage, L"check_loop")) ? 1 : 0;
    options.m_ducking = Checked(FindInPage(kLongTextPage, L"check_low")) ? 1 : 0;
    options.m_musicVolume = SliderValue(FindInPage(kLongTextPage, L"slider_bgm"), kDefaultMusicVolume);
    // The long-text page has no delay controls, so both delays are always saved as 0.
    options.m_textDelay = 0;
    options.m_musicDelay = 0;
    options.m_format = FormatOf(FindInPage(kLongTextPage, L"cbx_format"));
    file.SetLongTextOutput(options);
}

// ---- output-folder lists ----

void CUIMain::BindOutputLists() {
    for (SComboBoxEx* list : m_outputLists) {
        if (!list)
            continue;
        // Rows are added only to an empty list; rows the layout already gave are kept.
        if (list->GetCount() == 0) {
            list->InsertItem(-1, Translated(L"软件路径"), -1, kChosenFolderData);
            list->InsertItem(-1, Translated(L"自定义目录"), -1, kCustomFolderData);
        }
        // Falls back to row 0 when no row carries the chosen-folder data.
        list->SetCurSel(std::max(RowOfData(list, kChosenFolderData), 0));
        m_shownOutputData[list] = kChosenFolderData;
        list->SubscribeEvent(EVT_CB_SELCHANGING, [this](EventArgs* evt) { return OnOutputFolderChanging(evt); });
    }
}

void CUIMain::UpdateOutputFolderCombos(const std::wstring& folder) {
    // For example "C:/out/" and "C:/out" both give "C:/out/", or "C:/out/<subfolder>/" once the
    // engine reports the folder created.
    std::wstring text = TrimTrailingSlash(folder) + L"/";
    if (Engine().GetDoneCreatDir())
        text += std::wstring(kSubfolder) + L"/";
    for (SComboBoxEx* list : m_outputLists) {
        if (!list)
            continue;
        const int shown = list->GetCurSel();
        // The shown row's data is read before row 0 is replaced, and is then tried as a row index.
        // Showing data 0 reselects row 0. Showing the custom row (data 2) in a two-row list fails,
        // so `shown` is kept.
        const LPARAM data = list->GetItemData(shown);
        // Row 0 is assumed to be the chosen-folder row; it is rebuilt with the new text.
        list->DeleteString(0);
        list->InsertItem(0, text, -1, kChosenFolderData);
        // The list refuses a row it does not have and keeps what it showed.
        if (!list->SetCurSel(static_cast<int>(data)))
            list->SetCurSel(shown);
        list->SetToolTipText(text);
        // operator[] adds a null entry for a list without an open button; such a list is skipped.
        if (SWindow* open = m_openButtons[list]) {
            open->EnableWindow(true, true);
            open->Invalidate();
        }
    }
}

bool CUIMain::OnOutputFolderChanging(EventArgs* evt) {
    const auto* picked = dynamic_cast<const SComboBoxEx*>(evt->sender);
    if (!picked)
        return false;
    // Takes the data of the sender's current row; every list then moves to its row with the same
    // data.
    const LPARAM data = picked->GetItemData(picked->GetCurSel());
    for (SComboBoxEx* list : m_outputLists) {
        if (!list)
            continue;
        // Muted so the SetCurSel calls below raise no selection events on any list, the sender
        // included.
        list->SetEventMute(true);
        const int row = RowOfData(list, data);
        if (row >= 0)
            list->SetCurSel(row);
        if (data == kChosenFolderData) {
            // Picking the folder row makes the engine's current output folder the chosen one.
            Engine().SetChosenOutputFolder(Engine().GetOutputFolder());
            if (SWindow* open = m_openButtons[list])
                open->EnableWindow(true, true);
            m_shownOutputData[list] = kChosenFolderData;
        }
        list->SetEventMute(false);
    }
    if (data == kCustomFolderData)
        ::PostMessageW(GetOwnerHandle(), WM_CHOOSE_OUTDIR, 0, 0);
    // Rebuilds the folder row's text and tooltip, and re-enables each list's open button.
    UpdateOutputFolderCombos(Engine().GetOutputFolder());
    evt->handled++;
    return true;
}

}  // namespace SOUI
