/*
 * Tests how the main dialog reads the user settings INI when it starts and writes it back. Each
 * test writes keys with the Win32 private-profile calls, then restarts the engine and dialog on
 * the same data folder. It then checks the controls, the engine's run settings, and what
 * SaveSettings or Exit writes to the file. Restart drops the dialog, detaches it from the engine,
 * makes a new engine and reopens. Open installs the recording role store before creating the
 * dialog, so roles read from the file land in its added list. Controls are looked up inside
 * tab_main's page items, because the text and long-text pages carry controls with the same names.
 */
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/ProductDataFolder.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/win/PrivateProfile.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "ui/kit/EventCBSelChanging.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/main/roles/IRoleStore.h"
#include "ui/main/window/MainWindowMessages.h"

namespace SOUI {
namespace {

// With doneCreatDir set to 1 this is appended after the folder in every output list. Its trailing
// slash joins it directly to the folder row's text.
constexpr const wchar_t* kSubfolder = L"Tarvo文字语音转换软件/";

// The role list as the settings exchange reaches it: the roles added, and the roles it answers.
class CRecordingRoleStore : public IRoleStore {
public:
    // Every AddRole call, in call order; loading the roles from the settings fills it.
    std::vector<CAnchorParam> added;
    // What GetRoles answers, a copy per call; a test fills it to control what SaveSettings writes.
    std::vector<CAnchorParam> roles;

    std::vector<CAnchorParam> GetRoles() const override { return roles; }
    void AddRole(const CAnchorParam& role) override { added.push_back(role); }
};

// One key of the settings file. value is an owned string, so rows can build it from joined
// strings.
struct IniValue {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
};

class SettingsExchangeTest : public MainDlgTest {
protected:
    // Writes the settings file the engine reads at start-up.
    void WriteSettings(const std::vector<IniValue>& values) {
        // The folder is created first because a test may have removed the whole data folder.
        std::filesystem::create_directories(platform::WideToUtf8(GetDataFolder()));
        const std::wstring path = GetUserSettingIniPath();
        // Removing the file first means only the listed keys exist afterwards, so every other key
        // reads as absent. An empty list leaves no file at all.
        std::filesystem::remove(platform::WideToUtf8(path));
        for (const IniValue& value : values)
            ASSERT_TRUE(::WritePrivateProfileStringW(value.section, value.key, value.value.c_str(), path.c_str()));
    }
    std::wstring ReadSetting(const wchar_t* section, const wchar_t* key) const {
        // A key that is not in the file reads back as "missing", so tests can prove that a key was
        // not written.
        wchar_t buffer[4096] = L"unset";
        ::GetPrivateProfileStringW(section, key, L"missing", buffer, 4096, GetUserSettingIniPath().c_str());
        return buffer;
    }

    // The main window as the program makes it, the recording role list in place before the
    // settings come in.
    void Open() {
        // The dialog is built over the current m_engine, so it must be created again after each
        // NewEngine.
        m_dlg = std::make_unique<CRecordingMainDlg>(*m_engine, DlgServices());
        // Set before CreateAndInitialise, so roles loaded while the dialog is created or drained
        // reach this store's added list.
        m_dlg->SetRoleStore(&m_roleStore);
        ASSERT_TRUE(m_dlg->CreateAndInitialise()) << LogText();
        m_dialogs.dialogStack.bestOwner = m_dlg->GetHwnd();
        // Drain runs the work that creation queued, so checks after Open see its effects.
        Drain();
    }
    // Closes the window and starts a new engine and window on the same data folder.
    void Restart() {
        // The dialog goes first and the engine drops its main window before NewEngine replaces it.
        // The role store is then reset so added holds only this start's roles.
        m_dlg.reset();
        m_engine->SetMainWnd(nullptr);
        NewEngine();
        m_roleStore = CRecordingRoleStore();
        Open();
    }

    // Searching the page item picks that page's copy of a name shared by the text and long-text
    // pages. A missing tab, page or control returns null and fails an expectation that names it.
    SWindow* InPage(int page, const wchar_t* name) const {
        auto* tab = dynamic_cast<STabCtrl*>(Child(L"tab_main"));
        SWindow* found = tab && tab->GetItem(page) ? tab->GetItem(page)->FindChildByName(name) : nullptr;
        EXPECT_NE(found, nullptr) << platform::WideToUtf8(name);
        return found;
    }
    int Selection(int page, const wchar_t* name) const {
        const auto* combo = dynamic_cast<const SComboBase*>(InPage(page, name));
        // -2 lies outside any row index, so a missing or non-combo control can never pass as a
        // row.
        return combo ? combo->GetCurSel() : -2;
    }
    int SliderAt(int page, const wchar_t* name) const {
        const auto* slider = dynamic_cast<const SSliderBar*>(InPage(page, name));
        // -100 lies below every slider value these tests expect; tone goes down to -10.
        return slider ? slider->GetValue() : -100;
    }
    // Tests index this list: 0 is the text page's list, 1 is the long-text page's list, and 2 is
    // cbx_voice_outdir, found anywhere in the window.
    std::vector<SComboBoxEx*> OutputLists() const {
        return {dynamic_cast<SComboBoxEx*>(InPage(CUIMain::kTextPage, L"cbx_outdir")),
                dynamic_cast<SComboBoxEx*>(InPage(CUIMain::kLongTextPage, L"cbx_outdir")),
                dynamic_cast<SComboBoxEx*>(Child(L"cbx_voice_outdir"))};
    }
    // A click on a radio: it alone of its group is checked, then the page hears of it.
    void ChooseRadio(const wchar_t* name, std::initializer_list<const wchar_t*> group) {
        // The checks are set by hand before Click, because the click only delivers the
        // notification and the page then reads the checked state.
        for (const wchar_t* other : group)
            Child(other)->SetCheck(std::wstring(other) == name);
        Click(name);
    }
    // The user picks a row of an output list.
    void Pick(SComboBoxEx* list, int row) {
        // The event carries the selection from before SetCurSel and the new row, as a real change
        // would. Drain then runs what the handler posted, such as WM_CHOOSE_OUTDIR.
        ASSERT_NE(list, nullptr);
        EventCBSelChanging evt(list);
        evt.prevSel = list->GetCurSel();
        list->SetCurSel(row);
        evt.newSel = row;
        list->FireEvent(evt);
        Drain();
    }
    // Each list must have exactly two rows: the folder row with item data 0 and the custom row
    // with data 2. The tooltip repeats the folder row.
    void ExpectListsShow(const std::wstring& folderRow, int selected) const {
        for (SComboBoxEx* list : OutputLists()) {
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 2);
            EXPECT_EQ(list->GetLBText(0), folderRow);
            EXPECT_EQ(list->GetItemData(0), 0);
            EXPECT_EQ(list->GetLBText(1), L"自定义目录");
            EXPECT_EQ(list->GetItemData(1), 2);
            EXPECT_EQ(list->GetCurSel(), selected);
            EXPECT_EQ(list->GetToolTipText(), folderRow);
        }
    }
    // Creates the folder under the test home and returns it as a wide string without a trailing
    // slash. Tests add the slash where the lists show one.
    std::wstring Folder(const char* name) const {
        const std::string path = m_home.File(name);
        std::filesystem::create_directories(path);
        return platform::Utf8ToWide(path);
    }

    // A fixture member, so the address given to SetRoleStore stays the same across restarts;
    // Restart assigns a fresh value in place.
    CRecordingRoleStore m_roleStore;
};

TEST_F(SettingsExchangeTest, SingleVoiceSlidersFallBackToTheirDefaultsOutsideTheirRanges) {
    struct Row {
        const char* name;
        const wchar_t* volume;
        const wchar_t* speed;
        const wchar_t* tone;
        const wchar_t* musicVolume;
        int shownVolume, shownSpeed, shownTone, shownMusic;
        const wchar_t* speedLabel;
    };
    // These rows bound the kept ranges. Volume 0 and 20 are kept but 21 falls to 10. Tone -10 and
    // 10 are kept but 11 falls to 0. Music 1 and 20 are kept but 0 falls to 10. Speed 9 is kept,
    // while 0, 17 and -1 fall to 6. The label steps by 0.1 per index from 6 = 1.0, so 9 reads 1.3.
    const Row rows[] = {
        {"speed 0", L"5", L"0", L"-3", L"4", 5, 6, -3, 4, L"1.0"},
        {"speed 17", L"20", L"17", L"10", L"20", 20, 6, 10, 20, L"1.0"},
        {"speed 9", L"0", L"9", L"-10", L"1", 0, 9, -10, 1, L"1.3"},
        {"everything out of range", L"21", L"-1", L"11", L"0", 10, 6, 0, 10, L"1.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettings({{L"ONE_ANCHOR", L"volume", row.volume},
                       {L"ONE_ANCHOR", L"speed", row.speed},
                       {L"ONE_ANCHOR", L"tone", row.tone},
                       {L"ONE_ANCHOR", L"bgmvolume", row.musicVolume},
                       {L"ONE_ANCHOR", L"txtdelay", L"3"},
                       {L"ONE_ANCHOR", L"isloop", L"1"}});
        Restart();
        EXPECT_EQ(SliderAt(CUIMain::kTextPage, L"slider_volume"), row.shownVolume);
        EXPECT_EQ(SliderAt(CUIMain::kTextPage, L"slider_speed"), row.shownSpeed);
        EXPECT_EQ(SliderAt(CUIMain::kTextPage, L"slider_tone"), row.shownTone);
        EXPECT_EQ(SliderAt(CUIMain::kTextPage, L"slider_bgm"), row.shownMusic);
        EXPECT_EQ(InPage(CUIMain::kTextPage, L"wnd_speed")->GetWindowText(), row.speedLabel);
        EXPECT_EQ(InPage(CUIMain::kTextPage, L"wnd_txtdelay")->GetWindowText(), L"3");
        EXPECT_TRUE(InPage(CUIMain::kTextPage, L"check_loop")->IsChecked());
        // The engine's single-voice use gets the same fallen-back speed, not the raw value from
        // the file.
        EXPECT_EQ(m_dlg->GetSingleVoiceUse().speed, row.shownSpeed);
    }
}

TEST_F(SettingsExchangeTest, RoleSpeedIndexesBecomePercentsAndGoBackAsIndexes) {
    const std::wstring roles =
        LR"([{"anchor_ui_name":"小刚","anchor_api_name":"xiaogang","volume":"7","speed":"1","tone":"2"},)"
        LR"({"anchor_ui_name":"小云","anchor_api_name":"xiaoyun","speed":"16"},)"
        LR"({"anchor_ui_name":"艾琪","anchor_api_name":"aiqi","speed":"0"}])";
    // array_sizes holds the character count of the JSON text, taken from roles.size().
    WriteSettings(
        {{L"MORE_ANCHORS", L"array_sizes", std::to_wstring(roles.size())}, {L"MORE_ANCHORS", L"anchors_array", roles}});
    Open();
    ASSERT_EQ(m_roleStore.added.size(), 3u);
    // Speed indexes 1, 16 and 0 become 50, 200 and 100 percent; index 0 reads as normal speed.
    const int percents[] = {50, 200, 100};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_roleStore.added[i].speed, percents[i]);
        // Only voice fields come from the file: each role starts with no text and zero length.
        EXPECT_TRUE(m_roleStore.added[i].text.empty());
        EXPECT_EQ(m_roleStore.added[i].textLength, 0);
    }
    EXPECT_EQ(m_roleStore.added[0].volume, 7);
    EXPECT_EQ(m_roleStore.added[0].tone, 2);

    // Saved in row order, each percent as its index; a percent off the table is normal speed.
    m_roleStore.roles = m_roleStore.added;
    // A fourth role copies role 0 but has 105 percent, which matches no table entry.
    m_roleStore.roles.push_back(m_roleStore.added[0]);
    m_roleStore.roles.back().speed = 105;
    m_roleStore.roles[0].text = L"不存";
    m_engine->SaveSettings();
    const auto& saved = m_engine->GetConfigFile().GetMoreAnchors();
    ASSERT_EQ(saved.size(), 4u);
    // Index 6 is normal speed: 100 percent maps to 6, and the unmatched 105 also saves as 6.
    const int indexes[] = {1, 16, 6, 6};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved.at(i).speed, indexes[i]);
    }
    EXPECT_EQ(saved.at(0).anchor.displayName, m_roleStore.added[0].anchor.displayName);
    // The written JSON carries the index 16, not the percent 200.
    EXPECT_NE(ReadSetting(L"MORE_ANCHORS", L"anchors_array").find(LR"("speed":"16")"), std::wstring::npos);
}

TEST_F(SettingsExchangeTest, FormatsLanguageAndTranscriptComeFromTheFileAndGoBack) {
    // A key the file does not hold keeps what the layout shows (普通话, TXT, MP3); a stored
    // value the page knows wins; an unknown one reads as the last radio.
    struct Row {
        // The rows show that format rows run mp3, m4a, wav, amr as 0 to 3. Unknown ogg and flac
        // show row 0, and the unknown transcript pdf checks radio_docx.
        const wchar_t* audio;
        const wchar_t* longAudio;
        const wchar_t* transcript;
        const wchar_t* language;
        int audioRow;
        int longAudioRow;
        const wchar_t* transcriptRadio;
        const wchar_t* languageRadio;
    };
    // The last two columns name the radios expected checked; their names minus the radio_ prefix
    // are the values the engine and the file use.
    const Row rows[] = {
        {L"mp3", L"wav", L"txt", L"zh", 0, 2, L"radio_txt", L"radio_zh"},
        {L"m4a", L"amr", L"doc", L"eng", 1, 3, L"radio_doc", L"radio_eng"},
        {L"wav", L"mp3", L"docx", L"zh", 2, 0, L"radio_docx", L"radio_zh"},
        {L"amr", L"", L"pdf", L"", 3, 0, L"radio_docx", L"radio_zh"},
        {L"ogg", L"flac", L"", L"zh", 0, 0, L"radio_txt", L"radio_zh"},
        {L"", L"m4a", L"", L"", 0, 1, L"radio_txt", L"radio_zh"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(std::wstring(row.audio) + L"/" + row.longAudio + L"/" + row.transcript +
                                          L"/" + row.language));
        WriteSettings({{L"ONE_ANCHOR", L"format", row.audio},
                       {L"TEXT_TO_VOICE", L"format", row.longAudio},
                       {L"VOICE_TO_TEXT", L"format", row.transcript},
                       {L"VOICE_TO_TEXT", L"mode", row.language}});
        Restart();
        EXPECT_EQ(Selection(CUIMain::kTextPage, L"cbx_format"), row.audioRow);
        EXPECT_EQ(Selection(CUIMain::kLongTextPage, L"cbx_format"), row.longAudioRow);
        EXPECT_TRUE(Child(row.transcriptRadio)->IsChecked());
        EXPECT_TRUE(Child(row.languageRadio)->IsChecked());
        // The runs take what the page shows.
        EXPECT_EQ(m_engine->GetRunSettings().m_recognitionLanguage, std::wstring(row.languageRadio).substr(6));
        // substr(6) drops "radio_", so radio_docx gives docx.
        EXPECT_EQ(m_dlg->GetTextOutputFormat(), std::wstring(row.transcriptRadio).substr(6));

        m_engine->SaveSettings();
        // Saving writes the shown row's name, so a file holding ogg is written back as mp3.
        const wchar_t* formats[] = {L"mp3", L"m4a", L"wav", L"amr"};
        EXPECT_EQ(ReadSetting(L"ONE_ANCHOR", L"format"), formats[row.audioRow]);
        EXPECT_EQ(ReadSetting(L"TEXT_TO_VOICE", L"format"), formats[row.longAudioRow]);
        EXPECT_EQ(ReadSetting(L"VOICE_TO_TEXT", L"format"), std::wstring(row.transcriptRadio).substr(6));
        EXPECT_EQ(ReadSetting(L"VOICE_TO_TEXT", L"mode"), std::wstring(row.languageRadio).substr(6));
    }
}

// Every setting the pages show: with an empty data folder each keeps what the layout shows, and
// the engine runs with it; each value the file holds wins.
TEST_F(SettingsExchangeTest, AFirstStartShowsTheLayoutsDefaultsAndStoredValuesWin) {
    using Probe = std::function<std::wstring()>;
    // Each Probe reads one shown value as text, so sliders, combos, checks, labels and engine
    // values can share one row type.
    const auto slider = [this](int page, const wchar_t* name) -> Probe {
        return [this, page, name] { return std::to_wstring(SliderAt(page, name)); };
    };
    const auto combo = [this](int page, const wchar_t* name) -> Probe {
        return [this, page, name] { return std::to_wstring(Selection(page, name)); };
    };
    const auto check = [this](int page, const wchar_t* name) -> Probe {
        return [this, page, name] { return std::wstring(InPage(page, name)->IsChecked() ? L"1" : L"0"); };
    };
    const auto text = [this](int page, const wchar_t* name) -> Probe {
        return [this, page, name] { return InPage(page, name)->GetWindowText(); };
    };
    // Joins the names of the checked radios. Exactly one checked gives its name; none or two give
    // something else and fail.
    const auto radio = [this](std::initializer_list<const wchar_t*> group) -> Probe {
        return [this, names = std::vector<const wchar_t*>(group)] {
            std::wstring checked;
            for (const wchar_t* name : names)
                checked += Child(name)->IsChecked() ? name : L"";
            return checked;
        };
    };
    const int kText = CUIMain::kTextPage;
    const int kLong = CUIMain::kLongTextPage;
    struct Row {
        const char* name;
        Probe shown;
        std::wstring firstStart;
        IniValue stored;
        std::wstring storedShown;
    };
    // Each row pairs a probe with the first-start value and one stored key with what it should
    // then show. Combo rows compare row indexes: amr is row 3 and wav is row 2.
    const std::vector<Row> rows = {
        {"language",
         radio({L"radio_zh", L"radio_eng"}),
         L"radio_zh",
         {L"VOICE_TO_TEXT", L"mode", L"eng"},
         L"radio_eng"},
        {"engine's language",
         [this] { return m_engine->GetRunSettings().m_recognitionLanguage; },
         L"zh",
         {L"VOICE_TO_TEXT", L"mode", L"eng"},
         L"eng"},
        {"transcript",
         radio({L"radio_txt", L"radio_doc", L"radio_docx"}),
         L"radio_txt",
         {L"VOICE_TO_TEXT", L"format", L"doc"},
         L"radio_doc"},
        {"engine's transcript",
         [this] { return m_engine->GetRunSettings().m_transcriptFormat; },
         L"txt",
         {L"VOICE_TO_TEXT", L"format", L"docx"},
         L"docx"},
        {"text volume", slider(kText, L"slider_volume"), L"10", {L"ONE_ANCHOR", L"volume", L"4"}, L"4"},
        {"text speed", slider(kText, L"slider_speed"), L"6", {L"ONE_ANCHOR", L"speed", L"12"}, L"12"},
        {"text tone", slider(kText, L"slider_tone"), L"0", {L"ONE_ANCHOR", L"tone", L"-3"}, L"-3"},
        {"text music volume", slider(kText, L"slider_bgm"), L"10", {L"ONE_ANCHOR", L"bgmvolume", L"15"}, L"15"},
        {"text music", check(kText, L"check_addbgm"), L"0", {L"ONE_ANCHOR", L"isaddbgm", L"1"}, L"1"},
        {"text loop", check(kText, L"check_loop"), L"0", {L"ONE_ANCHOR", L"isloop", L"1"}, L"1"},
        {"text ducking", check(kText, L"check_low"), L"0", {L"ONE_ANCHOR", L"islow", L"1"}, L"1"},
        {"text delay", text(kText, L"wnd_txtdelay"), L"0", {L"ONE_ANCHOR", L"txtdelay", L"3"}, L"3"},
        {"music delay", text(kText, L"wnd_bgmdelay"), L"0", {L"ONE_ANCHOR", L"bgmdelay", L"4"}, L"4"},
        {"text format", combo(kText, L"cbx_format"), L"0", {L"ONE_ANCHOR", L"format", L"amr"}, L"3"},
        {"long-text voice", combo(kLong, L"cbx_anchor"), L"0", {L"TEXT_TO_VOICE", L"anchor_ui_name", L"2"}, L"2"},
        {"long-text volume", slider(kLong, L"slider_volume"), L"10", {L"TEXT_TO_VOICE", L"volume", L"18"}, L"18"},
        {"long-text speed", slider(kLong, L"slider_speed"), L"6", {L"TEXT_TO_VOICE", L"speed", L"2"}, L"2"},
        {"long-text tone", slider(kLong, L"slider_tone"), L"0", {L"TEXT_TO_VOICE", L"tone", L"5"}, L"5"},
        {"long-text music volume", slider(kLong, L"slider_bgm"), L"10", {L"TEXT_TO_VOICE", L"bgmvolume", L"3"}, L"3"},
        {"long-text music", check(kLong, L"check_addbgm"), L"0", {L"TEXT_TO_VOICE", L"isaddbgm", L"1"}, L"1"},
        {"long-text loop", check(kLong, L"check_loop"), L"0", {L"TEXT_TO_VOICE", L"isloop", L"1"}, L"1"},
        {"long-text ducking", check(kLong, L"check_low"), L"0", {L"TEXT_TO_VOICE", L"islow", L"1"}, L"1"},
        {"long-text format", combo(kLong, L"cbx_format"), L"0", {L"TEXT_TO_VOICE", L"format", L"wav"}, L"2"},
        {"output type",
         [this] { return std::to_wstring(m_engine->GetOutputType()); },
         L"0",
         {L"COMMON", L"outputType", L"1"},
         L"1"},
        {"subfolder",
         [this] { return std::to_wstring(m_engine->GetDoneCreatDir()); },
         L"1",
         {L"COMMON", L"doneCreatDir", L"0"},
         L"0"},
        {"shutdown",
         [this] { return std::to_wstring(m_engine->GetCommonSettings().isclose); },
         L"0",
         {L"COMMON", L"isclose", L"1"},
         L"1"},
    };
    // Removing the whole data folder makes the restart a first start with no settings file.
    std::filesystem::remove_all(platform::WideToUtf8(GetDataFolder()));
    Restart();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.shown(), row.firstStart);
    }
    // Each stored key is written alone with the rest absent, so a row proves only that its own key
    // wins.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettings({row.stored});
        Restart();
        EXPECT_EQ(row.shown(), row.storedShown);
    }
}

TEST_F(SettingsExchangeTest, LanguageRadiosSetTheEnginesRecognitionLanguage) {
    Open();
    // Going eng, zh, eng checks the change in both directions, starting away from the layout's zh.
    for (const wchar_t* language : {L"eng", L"zh", L"eng"}) {
        SCOPED_TRACE(platform::WideToUtf8(language));
        const std::wstring radio = std::wstring(L"radio_") + language;
        ChooseRadio(radio.c_str(), {L"radio_zh", L"radio_eng"});
        EXPECT_EQ(m_engine->GetRunSettings().m_recognitionLanguage, language);
    }
}

TEST_F(SettingsExchangeTest, LongTextVoiceRowGivesTheServicesSpeakerAndIsStoredAsTheRow) {
    struct Row {
        const wchar_t* stored;
        int shownRow;
        int speaker;
    };
    // Stored rows 0 to 3 show as themselves, while 4 and -1 fall to row 0. Row 2 gives speaker 4,
    // and the other rows give their own number.
    const Row rows[] = {{L"0", 0, 0}, {L"1", 1, 1}, {L"2", 2, 4}, {L"3", 3, 3}, {L"4", 0, 0}, {L"-1", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.stored));
        WriteSettings({{L"TEXT_TO_VOICE", L"anchor_ui_name", row.stored},
                       {L"TEXT_TO_VOICE", L"speed", L"12"},
                       {L"TEXT_TO_VOICE", L"islow", L"1"}});
        Restart();
        EXPECT_EQ(Selection(CUIMain::kLongTextPage, L"cbx_anchor"), row.shownRow);
        EXPECT_EQ(m_dlg->GetLongTextVoice(), row.speaker);
        EXPECT_EQ(SliderAt(CUIMain::kLongTextPage, L"slider_speed"), 12);
        // Speed 12 reads 1.6, following the 0.1 step from 6 = 1.0.
        EXPECT_EQ(InPage(CUIMain::kLongTextPage, L"wnd_speed")->GetWindowText(), L"1.6");
        EXPECT_TRUE(InPage(CUIMain::kLongTextPage, L"check_low")->IsChecked());

        // The long-text page is shown before its options are read.
        Click(CUIMain::kLongTextButton);
        const CAudioFormatSettings options = m_dlg->GetLongTextOptions();
        EXPECT_EQ(options.m_voiceIndex, row.speaker);
        EXPECT_EQ(options.m_speed, 12);
        EXPECT_EQ(options.m_ducking, 1);
        EXPECT_TRUE(options.m_musicPcmFile.empty());
        // With a music file set, the pcm path starts with the pcm folder and the file's base name
        // and ends with _bgm.pcm.
        m_dlg->SetBgmPath(L"/music/轻音乐.mp3");
        const std::wstring pcm = m_dlg->GetLongTextOptions().m_musicPcmFile;
        EXPECT_EQ(pcm.rfind(GetPcmFolder() + L"轻音乐", 0), 0u) << platform::WideToUtf8(pcm);
        EXPECT_TRUE(pcm.ends_with(L"_bgm.pcm")) << platform::WideToUtf8(pcm);

        m_engine->SaveSettings();
        // The row, not the speaker, is saved: row 2 writes 2 though its speaker is 4.
        EXPECT_EQ(ReadSetting(L"TEXT_TO_VOICE", L"anchor_ui_name"), std::to_wstring(row.shownRow));
        EXPECT_EQ(ReadSetting(L"TEXT_TO_VOICE", L"speed"), L"12");
        // No txtdelay key is written in TEXT_TO_VOICE.
        EXPECT_EQ(ReadSetting(L"TEXT_TO_VOICE", L"txtdelay"), L"missing");
    }
}

TEST_F(SettingsExchangeTest, SlidersOfTheShownSingleVoicePageAreSavedAtQuit) {
    struct Row {
        const wchar_t* page;
        const wchar_t* volume;
        const wchar_t* speed;
        const wchar_t* tone;
    };
    // On the multi-voice page the panel's sliders are the selected role's.
    const Row rows[] = {{CUIMain::kSingleVoiceButton, L"17", L"14", L"-4"},
                        {CUIMain::kMultiVoiceButton, L"8", L"5", L"2"}};
    // On the single-voice page the moved values 17, 14 and -4 are saved. On the multi-voice page
    // the file keeps the 8, 5 and 2 written before the restart.
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.page));
        WriteSettings(
            {{L"ONE_ANCHOR", L"volume", L"8"}, {L"ONE_ANCHOR", L"speed", L"5"}, {L"ONE_ANCHOR", L"tone", L"2"}});
        Restart();
        Click(row.page);
        for (const auto& [name, value] : {std::pair{L"slider_volume", 17}, {L"slider_speed", 14}, {L"slider_tone", -4}})
            dynamic_cast<SSliderBar*>(InPage(CUIMain::kTextPage, name))->SetValue(value);
        // Exit saves the settings, so the reads below see what quitting wrote.
        m_engine->Exit();
        EXPECT_EQ(ReadSetting(L"ONE_ANCHOR", L"volume"), row.volume);
        EXPECT_EQ(ReadSetting(L"ONE_ANCHOR", L"speed"), row.speed);
        EXPECT_EQ(ReadSetting(L"ONE_ANCHOR", L"tone"), row.tone);
    }
}

TEST_F(SettingsExchangeTest, ASingleVoiceWithoutAVoiceIsSavedAsTheDefaultVoice) {
    Open();
    m_dlg->SetSingleVoiceUse(CAnchorParam());
    m_engine->SaveSettings();
    // A default-made CAnchorParam is written with xiaoyun as the api name.
    EXPECT_EQ(ReadSetting(L"ONE_ANCHOR", L"anchor_api_name"), L"xiaoyun");
    EXPECT_EQ(ReadSetting(L"ONE_ANCHOR", L"anchor_emotion"), L"");
}

TEST_F(SettingsExchangeTest, OutputListsShowTheFolderWithOrWithoutTheSubfolder) {
    const std::wstring folder = Folder("out/文档");
    for (const wchar_t* subfolder : {L"1", L"0"}) {
        SCOPED_TRACE(platform::WideToUtf8(subfolder));
        WriteSettings({{L"COMMON", L"dir", folder + L"/"}, {L"COMMON", L"doneCreatDir", subfolder}});
        Restart();
        // With doneCreatDir 1 the row is the folder, a slash and kSubfolder; with 0 it is just the
        // folder and a slash.
        ExpectListsShow(folder + L"/" + (subfolder[0] == L'1' ? kSubfolder : L""), 0);
        // Showing the folder is no choice of it: file jobs still go next to their input.
        EXPECT_EQ(m_engine->GetOutputType(), 0);
        EXPECT_FALSE(Child(L"btn_voice_open")->IsDisabled());
    }
}

TEST_F(SettingsExchangeTest, CustomFolderChosenOrCancelledInAnyListShowsInAllThree) {
    const std::wstring first = Folder("first");
    const std::wstring chosen = Folder("chosen");
    WriteSettings({{L"COMMON", L"dir", first}, {L"COMMON", L"doneCreatDir", L"0"}});
    Open();
    // The stored folder has no trailing slash; the lists show one.
    ExpectListsShow(first + L"/", 0);

    struct Row {
        const char* name;
        int list;
        std::vector<std::wstring> answer;
        std::wstring shown;
        int outputType;  // 1 once a folder was chosen: file jobs go there, not next to their input
    };
    // A cancel, an empty answer, keeps the shown folder and output type. A choice updates all
    // three lists and sets type 1. Either way the selection returns to row 0.
    const Row rows[] = {
        {"cancelled on the text page", 0, {}, first + L"/", 0},
        {"chosen on the audio page", 2, {chosen + L"/"}, chosen + L"/", 1},
        {"cancelled on the long-text page", 1, {}, chosen + L"/", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Counted before the pick: each pick of the custom row must post exactly one
        // WM_CHOOSE_OUTDIR and open exactly one file dialog.
        const size_t dialogs = m_dialogs.fileDialogs.size();
        const int posts = m_dlg->Count(WM_CHOOSE_OUTDIR);
        m_dialogs.fileDialogAnswers.push_back(row.answer);
        Pick(OutputLists()[row.list], 1);
        EXPECT_EQ(m_dlg->Count(WM_CHOOSE_OUTDIR), posts + 1);
        EXPECT_EQ(m_dialogs.fileDialogs.size(), dialogs + 1);
        ExpectListsShow(row.shown, 0);
        // GetOutputFolder has no trailing slash, so one is added before comparing.
        EXPECT_EQ(m_engine->GetOutputFolder() + L"/", row.shown);
        EXPECT_EQ(m_engine->GetOutputType(), row.outputType);
    }

    // The folder row picked again asks nothing.
    const size_t dialogs = m_dialogs.fileDialogs.size();
    // Picking row 0 on the long-text list must open no file dialog.
    Pick(OutputLists()[1], 0);
    EXPECT_EQ(m_dialogs.fileDialogs.size(), dialogs);
    ExpectListsShow(chosen + L"/", 0);
}

// On a first start file jobs go next to their input; picking the folder row chooses that folder.
TEST_F(SettingsExchangeTest, TheFolderRowPickedChoosesItsFolderForFileJobs) {
    // The output type starts at 0 although a folder is stored.
    const std::wstring first = Folder("first");
    WriteSettings({{L"COMMON", L"dir", first}, {L"COMMON", L"doneCreatDir", L"0"}});
    Open();
    EXPECT_EQ(m_engine->GetOutputType(), 0);
    // Row 0 of the voice list chooses the shown folder without any dialog and sets type 1, which
    // SaveSettings then writes.
    Pick(OutputLists()[2], 0);
    ExpectListsShow(first + L"/", 0);
    EXPECT_EQ(m_engine->GetOutputType(), 1);
    m_engine->SaveSettings();
    EXPECT_EQ(ReadSetting(L"COMMON", L"outputType"), L"1");
}

TEST_F(SettingsExchangeTest, QuitAndRestartKeepVoiceFormatLanguageAndFolder) {
    const std::wstring chosen = Folder("kept");
    // Only doneCreatDir is stored, so after the restart the chosen folder shows with kSubfolder
    // appended.
    WriteSettings({{L"COMMON", L"doneCreatDir", L"1"}});
    Open();
    Click(CUIMain::kSingleVoiceButton);
    CAnchorParam use = m_dlg->GetSingleVoiceUse();
    use.anchor.displayName = L"小刚";
    use.anchor.apiVoiceName = L"xiaogang";
    m_dlg->SetSingleVoiceUse(use);
    dynamic_cast<SComboBase*>(InPage(CUIMain::kTextPage, L"cbx_format"))->SetCurSel(2);
    ChooseRadio(L"radio_eng", {L"radio_zh", L"radio_eng"});
    ChooseRadio(L"radio_doc", {L"radio_txt", L"radio_doc", L"radio_docx"});
    // The answer has no trailing slash; the list adds one, and kSubfolder follows it after the
    // restart.
    m_dialogs.fileDialogAnswers.push_back({chosen});
    Pick(OutputLists()[0], 1);
    // Exit writes the file that Restart then reads.
    m_engine->Exit();

    Restart();
    EXPECT_EQ(m_dlg->GetSingleVoiceUse().anchor.displayName, L"小刚");
    EXPECT_EQ(Selection(CUIMain::kTextPage, L"cbx_format"), 2);
    EXPECT_TRUE(Child(L"radio_eng")->IsChecked());
    EXPECT_TRUE(Child(L"radio_doc")->IsChecked());
    EXPECT_EQ(m_engine->GetRunSettings().m_recognitionLanguage, L"eng");
    ExpectListsShow(chosen + L"/" + kSubfolder, 0);
}

TEST_F(SettingsExchangeTest, TextPageWithItsOutputFolderMatchesItsReferencePictures) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        // A speed of 9 shows the label 1.3 and wav selects row 2 in the picture.
        WriteSettings({{L"COMMON", L"dir", L"/home/user/输出"},
                       {L"COMMON", L"doneCreatDir", L"1"},
                       {L"ONE_ANCHOR", L"format", L"wav"},
                       {L"ONE_ANCHOR", L"speed", L"9"}});
        Restart();
        Click(CUIMain::kSingleVoiceButton);
        m_dlg->Paint();
        BitmapPtr page = m_backend.Capture(m_dlg->GetHwnd());
        ASSERT_TRUE(page);
        // Compared with the reference picture named for the scale, such as
        // text_page_output_folder_150.
        CheckAgainstReference(*page, "text_page_output_folder_" + std::to_string(scale));
    }
}

}  // namespace
}  // namespace SOUI
