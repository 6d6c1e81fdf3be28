/*
 * Tests the user settings file. CBLLConfigFile is pointed at a path with SetFile, filled by Load
 * from the INI keys using a voice catalogue loaded through the account service, and written back
 * by Save together with the common settings. Roles for several voices are stored as a JSON array
 * under MORE_ANCHORS, with its length in array_sizes. The tests write those keys directly with
 * CFileIni to feed in corrupt, long and unknown values. The checks cover defaults for a missing
 * file, a full round trip, fallback to 小云 for unknown voices, keeping stored voices when no
 * catalogue is available, keeping unread role text at save, and failed saves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include "engine/CBLLConfigFile.h"
#include "engine/CDalAnchorArray.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "platform/account/CAccountService.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/support/CTempFolder.h"

namespace {

class CBLLConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's local services must be running before the catalogue can load, and the
        // account service keeps its data in the temporary folder.
        ASSERT_TRUE(m_standIns.IsRunning());
        m_account = std::make_unique<CAccountService>(CAccountService::Options{m_folder.Path()});
        m_path = Utf82Unicode(m_folder.File("usersetting.ini"));
    }

    // The stand-ins' catalogue: 小云, 小刚 and 艾琪.
    std::unique_ptr<CDalAnchorArray> LoadCatalogue() {
        // Load fills the catalogue through the account service, and the tests then look voices up
        // with FindAnchor.
        auto catalogue = std::make_unique<CDalAnchorArray>(m_account.get());
        catalogue->Load();
        return catalogue;
    }

    // Builds a role with a fixed emotion. The round trip shows that the emotion is not stored,
    // because loaded roles carry an empty CAnchorLabel.
    static CAnchorParam Role(const CDalAnchor& voice, int volume, int speed, int tone) {
        CAnchorParam role;
        role.anchor = voice;
        role.emotion = {L"开心", L"happy"};
        role.volume = volume;
        role.speed = speed;
        role.tone = tone;
        return role;
    }

    void WriteKey(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
        // Each call opens the file afresh and writes one key into the given section; a failure
        // stops the test with the INI error text.
        CFileIni ini;
        ini.SetFile(m_path);
        ini.SetSection(section);
        ASSERT_TRUE(ini.WriteString(key, value)) << Unicode2Utf8(ini.GetErrorText());
    }

    // The file loaded after its role keys were set to the texts given.
    CBLLConfigFile LoadStoredRoles(const CDalAnchorArray* catalogue, const std::wstring& sizes,
                                   const std::wstring& array) {
        // Both role keys are written before Load, so array_sizes can be empty, negative, too large
        // or short enough to cut the same array text.
        WriteKey(L"MORE_ANCHORS", L"array_sizes", sizes);
        WriteKey(L"MORE_ANCHORS", L"anchors_array", array);
        CBLLConfigFile file;
        file.SetFile(m_path);
        // Load also fills common settings, which the callers of this helper ignore.
        CCommonSettings common;
        file.Load(catalogue, &common);
        return file;
    }

    CTempFolder m_folder;
    CEngineStandIns m_standIns;
    std::unique_ptr<CAccountService> m_account;
    std::wstring m_path;
};

}  // namespace

TEST_F(CBLLConfigFileTest, MissingFileIsCreatedEmptyAndGivesTheDefaults) {
    auto catalogue = LoadCatalogue();
    CBLLConfigFile file;
    // SetFile alone creates the missing file, which then holds only the two bytes checked below.
    file.SetFile(m_path);
    const std::string bytes = ReadFileBytes(m_folder.File("usersetting.ini"));
    EXPECT_EQ(bytes, std::string("\xFF\xFE"));

    CCommonSettings common;
    common.num = 7;  // current values are the defaults of the common keys
    // Loading the empty file keeps num at 7 but sets doneCreatDir to 1. The one-voice role
    // defaults to 小云 with id 11, volume 10, speed 6 and tone 0.
    file.Load(catalogue.get(), &common);

    const CAnchorParam one = file.GetOneAnchor();
    EXPECT_EQ(one.anchor.displayName, L"小云");
    EXPECT_EQ(one.anchor.apiVoiceName, L"xiaoyun");
    EXPECT_EQ(one.anchor.ah_id, 11);
    EXPECT_EQ(one.volume, 10);
    EXPECT_EQ(one.speed, 6);
    EXPECT_EQ(one.tone, 0);
    EXPECT_TRUE(file.GetMoreAnchors().empty());
    // The output folder defaults to the desktop, and no mode or audio format is set.
    EXPECT_EQ(file.GetConvertSettings().m_outputFolder, GetDesktopDir());
    EXPECT_EQ(file.GetConvertSettings().m_mode, CConvertSettings::kModeNone);
    EXPECT_EQ(file.GetConvertSettings().m_audioFormat, L"");
    EXPECT_EQ(common.num, 7);
    EXPECT_EQ(common.doneCreatDir, 1);
}

TEST_F(CBLLConfigFileTest, SaveAndLoadRoundTripWithThreeRoles) {
    auto catalogue = LoadCatalogue();
    const CDalAnchor xiaogang = catalogue->FindAnchor(L"小刚", L"xiaogang");
    const CDalAnchor aiqi = catalogue->FindAnchor(L"艾琪", L"aiqi");
    const CDalAnchor xiaoyun = catalogue->FindAnchor(L"小云", L"xiaoyun");
    ASSERT_FALSE(aiqi.IsEmpty());

    CBLLConfigFile saved;
    saved.SetFile(m_path);
    saved.SetOneAnchor(Role(aiqi, 15, 8, -3));
    // Three roles keyed 0 to 2 use values at the ends of each range: volume 0..20, speed 1..16 and
    // tone -10..10.
    saved.SetMoreAnchors({{0, Role(xiaogang, 1, 2, 3)}, {1, Role(aiqi, 20, 16, -10)}, {2, Role(xiaoyun, 0, 1, 10)}});
    CConvertSettings settings;
    settings.m_outputFolder = L"/data/out/";
    settings.m_transcriptFormat = L"docx";
    settings.m_recognitionLanguage = L"eng";
    saved.SetConvertSettings(settings);
    COutputOptions text;
    text.m_addMusic = 1;
    text.m_textDelay = 3;
    text.m_musicDelay = 2;
    text.m_format = L"wav";
    saved.SetOneAnchorOutput(text);
    COutputOptions longText;
    longText.m_loop = 1;
    longText.m_musicVolume = 4;
    longText.m_format = L"m4a";
    saved.SetLongTextOutput(longText);
    CAnchorParam longVoice;
    longVoice.segmentIndex = 3;
    longVoice.volume = 12;
    saved.SetLongTextAnchor(longVoice);
    // Common values are given in field order; num is given 5 but is not written, as the read below
    // shows.
    CCommonSettings common{5, 1, 0, 1};
    ASSERT_TRUE(saved.Save(common));

    CFileIni ini;
    ini.SetFile(m_path);
    ini.SetSection(L"MORE_ANCHORS");
    const std::wstring array = ini.GetString(L"anchors_array", L"");
    // array_sizes holds the exact character length of anchors_array, and the array text starts
    // with [.
    EXPECT_EQ(ini.GetInt(L"array_sizes", -1), static_cast<int>(array.size()));
    EXPECT_EQ(array.front(), L'[');
    ini.SetSection(L"COMMON");
    EXPECT_EQ(ini.GetString(L"num", L"absent"), L"absent");
    // The output folder is stored without its trailing slash, so /data/out/ becomes /data/out.
    EXPECT_EQ(ini.GetString(L"dir", L""), L"/data/out");
    // The save keeps the same two leading bytes that SetFile wrote to the new file.
    EXPECT_EQ(ReadFileBytes(m_folder.File("usersetting.ini")).substr(0, 2), std::string("\xFF\xFE"));

    CBLLConfigFile loaded;
    loaded.SetFile(m_path);
    CCommonSettings read;
    loaded.Load(catalogue.get(), &read);
    const auto& roles = loaded.GetMoreAnchors();
    ASSERT_EQ(roles.size(), 3u);
    const struct {
        CDalAnchor voice;
        int volume, speed, tone;
    } expected[] = {{xiaogang, 1, 2, 3}, {aiqi, 20, 16, -10}, {xiaoyun, 0, 1, 10}};
    // Roles come back in key order with their voices, volumes, speeds and tones; the emotion comes
    // back empty.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CAnchorParam& role = roles.at(i);
        EXPECT_EQ(role.anchor, expected[i].voice);
        EXPECT_EQ(role.volume, expected[i].volume);
        EXPECT_EQ(role.speed, expected[i].speed);
        EXPECT_EQ(role.tone, expected[i].tone);
        EXPECT_EQ(role.emotion, CAnchorLabel());
    }
    EXPECT_EQ(loaded.GetOneAnchor().anchor, aiqi);
    EXPECT_EQ(loaded.GetOneAnchor().volume, 15);
    EXPECT_EQ(loaded.GetOneAnchor().tone, -3);
    EXPECT_EQ(loaded.GetOneAnchorOutput().m_textDelay, 3);
    EXPECT_EQ(loaded.GetOneAnchorOutput().m_musicDelay, 2);
    // The convert settings' audio format reads back as wav, which is the format given to the
    // one-voice output.
    EXPECT_EQ(loaded.GetConvertSettings().m_audioFormat, L"wav");
    EXPECT_EQ(loaded.GetLongTextOutput().m_format, L"m4a");
    EXPECT_EQ(loaded.GetLongTextOutput().m_musicVolume, 4);
    EXPECT_EQ(loaded.GetLongTextOutput().m_loop, 1);
    EXPECT_EQ(loaded.GetLongTextAnchor().segmentIndex, 3);
    EXPECT_EQ(loaded.GetLongTextAnchor().volume, 12);
    EXPECT_EQ(loaded.GetConvertSettings().m_outputFolder, L"/data/out");
    EXPECT_EQ(loaded.GetConvertSettings().m_transcriptFormat, L"docx");
    EXPECT_EQ(loaded.GetConvertSettings().m_recognitionLanguage, L"eng");
    EXPECT_EQ(read.num, 0);  // never written
    // The other three common values come back as saved from {5, 1, 0, 1}.
    EXPECT_EQ(read.isclose, 1);
    EXPECT_EQ(read.doneCreatDir, 0);
    EXPECT_EQ(read.outputType, 1);
}

TEST_F(CBLLConfigFileTest, CorruptRolesLoadDefaultsWithoutCrashing) {
    auto catalogue = LoadCatalogue();
    const struct {
        const char* name;
        std::wstring sizes;
        std::wstring array;
        int roles;  // -1: the roles stay as they were (none)
    } rows[] = {
        {"a number element", L"", L"[1]", -1},
        {"an array element", L"", L"[[]]", -1},
        {"one good, one bad element", L"", L"[{\"anchor_ui_name\":\"小刚\"},\"x\"]", -1},
        {"an object", L"", L"{\"anchor_ui_name\":\"小刚\"}", -1},
        {"a string", L"", L"\"text\"", -1},
        {"no JSON", L"", L"not json", -1},
        {"deep nesting", L"", std::wstring(5000, L'[') + std::wstring(5000, L']'), -1},
        {"sizes beyond the bound", L"2147483647", L"[{}]", -1},
        {"sizes cut the text", L"5", L"[{\"anchor_ui_name\":\"小刚\"}]", -1},
        {"negative sizes", L"-9", L"[{\"anchor_ui_name\":\"小刚\",\"anchor_api_name\":\"xiaogang\"}]", 1},
        {"members of the wrong type", L"",
         L"[{\"anchor_ui_name\":5,\"anchor_api_name\":{},\"volume\":[1],\"speed\":null,\"tone\":true}]", 1},
        {"numbers as numbers", L"", L"[{\"anchor_ui_name\":\"艾琪\",\"volume\":3}]", 1},
    };
    // Rows marked -1 must load no role at all. These are an element that is not an object, a top
    // level that is not an array, nesting 5000 deep, a length beyond the bound, and a length that
    // cuts the JSON short. A negative length is ignored and the whole text is read, which gives
    // one role.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CBLLConfigFile file = LoadStoredRoles(catalogue.get(), row.sizes, row.array);
        const auto& roles = file.GetMoreAnchors();
        if (row.roles < 0) {
            EXPECT_TRUE(roles.empty());
            continue;
        }
        ASSERT_EQ(static_cast<int>(roles.size()), row.roles);
        const CAnchorParam& role = roles.at(0);
        // Even with anchor_ui_name given as a number, the loaded role still has a display name,
        // and each wrong-typed member falls back to its default.
        EXPECT_FALSE(role.anchor.displayName.empty());
        EXPECT_EQ(role.volume, 10);  // a number that is no text is the default
        EXPECT_EQ(role.speed, 6);
        EXPECT_EQ(role.tone, 0);
    }
}

TEST_F(CBLLConfigFileTest, LongRolesTextIsReadWholeThroughItsStoredLength) {
    auto catalogue = LoadCatalogue();
    std::map<int, CAnchorParam> roles;
    for (int i = 0; i < 8; ++i)
        roles[i] = Role(catalogue->FindAnchor(L"小刚", L""), i, 6, 0);
    CBLLConfigFile saved;
    saved.SetFile(m_path);
    saved.SetMoreAnchors(roles);
    ASSERT_TRUE(saved.Save(CCommonSettings()));
    CFileIni ini;
    ini.SetFile(m_path);
    ini.SetSection(L"MORE_ANCHORS");
    // The stored length is over 259 characters; the load must still return all eight roles, with
    // the last one keeping volume 7.
    EXPECT_GT(ini.GetInt(L"array_sizes", 0), 259);

    CBLLConfigFile loaded;
    loaded.SetFile(m_path);
    // Load accepts a null common settings pointer.
    loaded.Load(catalogue.get(), nullptr);
    ASSERT_EQ(loaded.GetMoreAnchors().size(), 8u);
    EXPECT_EQ(loaded.GetMoreAnchors().at(7).volume, 7);
}

TEST_F(CBLLConfigFileTest, VoiceMissingFromTheCatalogueFallsBackToXiaoyun) {
    auto catalogue = LoadCatalogue();
    // A voice name the catalogue does not hold is replaced on load by 小云 with id 11.
    WriteKey(L"ONE_ANCHOR", L"anchor_ui_name", L"旧声音");
    WriteKey(L"ONE_ANCHOR", L"anchor_api_name", L"oldvoice");
    CBLLConfigFile file;
    file.SetFile(m_path);
    file.Load(catalogue.get(), nullptr);
    EXPECT_EQ(file.GetOneAnchor().anchor.displayName, L"小云");
    EXPECT_EQ(file.GetOneAnchor().anchor.ah_id, 11);
}

TEST_F(CBLLConfigFileTest, WithoutACatalogueTheStoredVoicesSurviveAStartAndItsSave) {
    // The web service is down: the catalogue loads empty.
    m_standIns.WebService().SetTypes("not json");
    CDalAnchorArray empty(m_account.get());
    empty.Load();
    WriteKey(L"ONE_ANCHOR", L"anchor_ui_name", L"艾琪");
    WriteKey(L"ONE_ANCHOR", L"anchor_api_name", L"aiqi");
    WriteKey(L"MORE_ANCHORS", L"anchors_array",
             L"[{\"anchor_ui_name\":\"小刚\",\"anchor_api_name\":\"xiaogang\",\"volume\":\"4\"}]");

    // Unlike the unknown-voice case, an empty or null catalogue cannot check names, so the stored
    // voices load as written. This includes the role whose volume is stored as the text 4.
    const CDalAnchorArray* catalogues[] = {&empty, nullptr};
    for (const CDalAnchorArray* catalogue : catalogues) {
        SCOPED_TRACE(catalogue ? "empty catalogue" : "no catalogue");
        CBLLConfigFile file;
        file.SetFile(m_path);
        file.Load(catalogue, nullptr);
        EXPECT_EQ(file.GetOneAnchor().anchor.displayName, L"艾琪");
        EXPECT_EQ(file.GetOneAnchor().anchor.apiVoiceName, L"aiqi");
        ASSERT_EQ(file.GetMoreAnchors().size(), 1u);
        EXPECT_EQ(file.GetMoreAnchors().at(0).anchor.apiVoiceName, L"xiaogang");
        // Each pass saves, and the checks below show both voices are still in the file after both
        // passes.
        ASSERT_TRUE(file.Save(CCommonSettings()));
    }
    CFileIni ini;
    ini.SetFile(m_path);
    ini.SetSection(L"ONE_ANCHOR");
    EXPECT_EQ(ini.GetString(L"anchor_api_name", L""), L"aiqi");
    ini.SetSection(L"MORE_ANCHORS");
    EXPECT_NE(ini.GetString(L"anchors_array", L"").find(L"xiaogang"), std::wstring::npos);
}

// A stored role list that the load did not take stays in the file through the next save, as
// long as the user made no roles of their own; it is never replaced by an empty list.
TEST_F(CBLLConfigFileTest, RolesThatWereNotReadAreKeptAtSave) {
    auto catalogue = LoadCatalogue();
    // Padding with kMaxAnchorsArrayLength spaces puts the text past the bound that Load will read.
    const std::wstring beyondTheBound =
        L"[" + std::wstring(CBLLConfigFile::kMaxAnchorsArrayLength, L' ') + L"{\"anchor_ui_name\":\"小刚\"}]";
    const struct {
        const char* name;
        std::wstring sizes;
        std::wstring array;
    } rows[] = {
        {"no JSON", L"", L"not json"},
        {"an element of the wrong shape", L"", L"[{\"anchor_ui_name\":\"小刚\"},1]"},
        {"sizes cut the text", L"5", L"[{\"anchor_ui_name\":\"小刚\"}]"},
        {"longer than the bound", std::to_wstring(beyondTheBound.size()), beyondTheBound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CBLLConfigFile file = LoadStoredRoles(catalogue.get(), row.sizes, row.array);
        // Every row fails to load, so no roles come back.
        EXPECT_TRUE(file.GetMoreAnchors().empty());
        file.SetMoreAnchors({});  // the pages hand back the (empty) roles they show
        ASSERT_TRUE(file.Save(CCommonSettings()));
        CFileIni ini;
        ini.SetFile(m_path);
        ini.SetSection(L"MORE_ANCHORS");
        // Both keys are written back exactly as they were, including an array_sizes text that did
        // not match the array.
        EXPECT_EQ(ini.GetString(L"anchors_array", L""), row.array);
        EXPECT_EQ(ini.GetString(L"array_sizes", L""), row.sizes);

        // Roles of the user's own replace it.
        file.SetMoreAnchors({{0, Role(catalogue->FindAnchor(L"艾琪", L""), 3, 6, 0)}});
        // A non-empty role list is saved in place of the old text and loads back as one role.
        ASSERT_TRUE(file.Save(CCommonSettings()));
        CBLLConfigFile reloaded;
        reloaded.SetFile(m_path);
        reloaded.Load(catalogue.get(), nullptr);
        ASSERT_EQ(reloaded.GetMoreAnchors().size(), 1u);
        EXPECT_EQ(reloaded.GetMoreAnchors().at(0).anchor.displayName, L"艾琪");
    }
}

// A folder where the file should be: it exists and cannot be read or written. The load gives
// the defaults, and the save says it failed.
TEST_F(CBLLConfigFileTest, SaveFailsWhenTheFileCannotBeReadOrWritten) {
    auto catalogue = LoadCatalogue();
    const std::string folder = m_folder.File("folder.ini");
    // A folder at the file's path means the file exists but can be neither read nor written.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    CBLLConfigFile file;
    file.SetFile(Utf82Unicode(folder));
    CCommonSettings common;
    file.Load(catalogue.get(), &common);
    // Load gives the defaults, here the 小云 voice.
    EXPECT_EQ(file.GetOneAnchor().anchor.displayName, L"小云");
    EXPECT_FALSE(file.Save(common));
    // A failed save leaves its reason in GetErrorText.
    EXPECT_FALSE(file.GetErrorText().empty());

    CBLLConfigFile missingFolder;
    missingFolder.SetFile(Utf82Unicode(m_folder.File("no/such/usersetting.ini")));
    // Save does not create a missing parent folder.
    EXPECT_FALSE(missingFolder.Save(common));
}

TEST_F(CBLLConfigFileTest, SaveWithoutAFileFails) {
    CBLLConfigFile file;
    // Without SetFile there is no path, so Save returns false.
    EXPECT_FALSE(file.Save(CCommonSettings()));
}
