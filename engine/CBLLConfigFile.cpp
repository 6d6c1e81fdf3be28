#include "engine/CBLLConfigFile.h"

#include <climits>
#include <vector>

#include <json/value.h>

#include "engine/CDalAnchorArray.h"
#include "foundation/CJsonCppData.h"
#include "foundation/CJsonCppReader.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"

namespace {

constexpr wchar_t kOneAnchor[] = L"ONE_ANCHOR";
constexpr wchar_t kMoreAnchors[] = L"MORE_ANCHORS";
constexpr wchar_t kTextToVoice[] = L"TEXT_TO_VOICE";
constexpr wchar_t kVoiceToText[] = L"VOICE_TO_TEXT";
constexpr wchar_t kCommon[] = L"COMMON";
constexpr wchar_t kFallbackVoice[] = L"小云";

// The value of a decimal text as the roles store their numbers: optional blanks and sign, then
// the leading digits; 0 without digits. Clamped to the int range.
int DecimalTextToInt(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// A member's text; empty when the member is missing or holds no text (a number, an object,
// an array or null would make jsoncpp throw or invent a text).
std::wstring MemberText(const Json::Value& object, const char* name) {
    const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
    if (!member || !member->isString())
        return {};
    return Utf82Unicode(member->asString());
}

// A member's decimal text as a number; the default when it is missing or holds no text.
int MemberNumber(const Json::Value& object, const char* name, int defaultValue) {
    const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
    if (!member || !member->isString())
        return defaultValue;
    return DecimalTextToInt(Utf82Unicode(member->asString()));
}

void ReadMusicOptions(const CFileIni& ini, COutputOptions* options) {
    options->m_addMusic = ini.GetInt(L"isaddbgm", 0);
    options->m_loop = ini.GetInt(L"isloop", 0);
    options->m_ducking = ini.GetInt(L"islow", 0);
    options->m_musicVolume = ini.GetInt(L"bgmvolume", 0);
    options->m_format = ini.GetString(L"format", L"");
}

void WriteMusicOptions(CFileIni& ini, const COutputOptions& options) {
    ini.WriteInt(L"isaddbgm", options.m_addMusic);
    ini.WriteInt(L"isloop", options.m_loop);
    ini.WriteInt(L"islow", options.m_ducking);
    ini.WriteInt(L"bgmvolume", options.m_musicVolume);
}

void ReadVoiceSliders(const CFileIni& ini, CAnchorParam* voice) {
    voice->volume = ini.GetInt(L"volume", 10);
    voice->speed = ini.GetInt(L"speed", 6);
    voice->tone = ini.GetInt(L"tone", 0);
}

void WriteVoiceSliders(CFileIni& ini, const CAnchorParam& voice) {
    ini.WriteInt(L"volume", voice.volume);
    ini.WriteInt(L"speed", voice.speed);
    ini.WriteInt(L"tone", voice.tone);
}

}  // namespace

CDalAnchor CBLLConfigFile::ResolveVoice(const CDalAnchorArray* catalogue, const std::wstring& displayName,
                                        const std::wstring& apiName) {
    if (catalogue) {
        CDalAnchor voice = catalogue->FindAnchor(displayName, apiName);
        if (voice.displayName.empty())
            voice = catalogue->FindAnchor(kFallbackVoice, L"");
        if (!voice.displayName.empty())
            return voice;
    }
    CDalAnchor stored;
    stored.displayName = displayName;
    stored.apiVoiceName = apiName;
    return stored;
}

void CBLLConfigFile::Load(const CDalAnchorArray* catalogue, CCommonSettings* common) {
    m_settings = CConvertSettings();
    // One reading of the file serves every key. A file that cannot be read gives the defaults,
    // and its role list must survive the next save.
    m_rolesKept = !ReadFile();

    SetSection(kOneAnchor);
    const std::wstring displayName = GetString(L"anchor_ui_name", kFallbackVoice);
    const std::wstring apiName = GetString(L"anchor_api_name", L"xiaoyun");
    m_oneAnchor.anchor = ResolveVoice(catalogue, displayName, apiName);
    ReadVoiceSliders(*this, &m_oneAnchor);
    ReadMusicOptions(*this, &m_oneAnchorOutput);
    m_oneAnchorOutput.m_textDelay = GetInt(L"txtdelay", 0);
    m_oneAnchorOutput.m_musicDelay = GetInt(L"bgmdelay", 0);
    m_settings.m_audioFormat = m_oneAnchorOutput.m_format;

    SetSection(kMoreAnchors);
    LoadRoles(catalogue);

    SetSection(kTextToVoice);
    m_longTextAnchor.segmentIndex = GetInt(L"anchor_ui_name", 0);
    ReadVoiceSliders(*this, &m_longTextAnchor);
    ReadMusicOptions(*this, &m_longTextOutput);

    SetSection(kVoiceToText);
    m_settings.m_transcriptFormat = GetString(L"format", L"");
    m_settings.m_recognitionLanguage = GetString(L"mode", L"");

    SetSection(kCommon);
    if (common) {
        common->num = GetInt(L"num", common->num);
        common->isclose = GetInt(L"isclose", common->isclose);
        common->doneCreatDir = GetInt(L"doneCreatDir", common->doneCreatDir);
        common->outputType = GetInt(L"outputType", common->outputType);
    }
    m_settings.m_outputFolder = TrimTrailingSlash(GetString(L"dir", L""));
    if (m_settings.m_outputFolder.empty())
        m_settings.m_outputFolder = GetDesktopDir();

    m_settings.m_mode = CConvertSettings::kModeNone;
    ForgetFile();
}

void CBLLConfigFile::SetMoreAnchors(const std::map<int, CAnchorParam>& roles) {
    m_moreAnchors = roles;
    // Roles of the user's own replace a stored list that could not be read.
    if (!roles.empty())
        m_rolesKept = false;
}

void CBLLConfigFile::LoadRoles(const CDalAnchorArray* catalogue) {
    int length = GetInt(L"array_sizes", 0);
    if (length < 1)
        length = kDefaultAnchorsArrayLength;
    // From here on every return leaves a stored list unread: Save keeps it as it is.
    if (length > kMaxAnchorsArrayLength) {
        m_rolesKept = true;
        return;
    }
    std::wstring text = GetString(L"anchors_array", L"");
    if (text.empty())
        return;
    m_rolesKept = true;
    if (text.size() > static_cast<size_t>(length))
        text.resize(static_cast<size_t>(length));

    Json::Value roles;
    CJsonCppReader reader;
    if (!reader.Parse(Unicode2Utf8(text), roles) || !roles.isArray())
        return;
    // The whole array or nothing: one element of the wrong shape means the text was edited by
    // hand or damaged, and a half-read role list would be saved back over the user's roles.
    for (const Json::Value& element : roles)
        if (!element.isObject())
            return;
    m_rolesKept = false;

    Json::ArrayIndex index = 0;
    for (const Json::Value& element : roles) {
        CAnchorParam& role = m_moreAnchors[static_cast<int>(index++)];
        role.anchor =
            ResolveVoice(catalogue, MemberText(element, "anchor_ui_name"), MemberText(element, "anchor_api_name"));
        role.emotion = CAnchorLabel();
        role.volume = MemberNumber(element, "volume", 10);
        role.speed = MemberNumber(element, "speed", 6);
        role.tone = MemberNumber(element, "tone", 0);
    }
}

std::wstring CBLLConfigFile::BuildRolesText() const {
    CJsonCppData array;
    for (int i = 0; i < static_cast<int>(m_moreAnchors.size()); ++i) {
        const auto it = m_moreAnchors.find(i);
        const CAnchorParam role = it == m_moreAnchors.end() ? CAnchorParam() : it->second;
        array.AppendRootObject({
            {L"anchor_ui_name", role.anchor.displayName},
            {L"anchor_api_name", role.anchor.apiVoiceName},
            {L"anchor_emotion", role.emotion.category},
            {L"volume", std::to_wstring(role.volume)},
            {L"speed", std::to_wstring(role.speed)},
            {L"tone", std::to_wstring(role.tone)},
        });
    }
    return array.ToString();
}

bool CBLLConfigFile::Save(const CCommonSettings& common) {
    if (GetFilePath().empty())
        return false;
    // Every key in one read and one write of the file.
    BeginWrite();

    SetSection(kOneAnchor);
    WriteString(L"anchor_ui_name", m_oneAnchor.anchor.displayName);
    WriteString(L"anchor_api_name", m_oneAnchor.anchor.apiVoiceName);
    WriteString(L"anchor_emotion", m_oneAnchor.emotion.category);
    WriteVoiceSliders(*this, m_oneAnchor);
    WriteMusicOptions(*this, m_oneAnchorOutput);
    WriteInt(L"txtdelay", m_oneAnchorOutput.m_textDelay);
    WriteInt(L"bgmdelay", m_oneAnchorOutput.m_musicDelay);
    WriteString(L"format", m_oneAnchorOutput.m_format);

    if (!m_rolesKept) {
        SetSection(kMoreAnchors);
        const std::wstring roles = BuildRolesText();
        WriteInt(L"array_sizes", static_cast<int>(roles.size()));
        WriteString(L"anchors_array", roles);
    }

    SetSection(kTextToVoice);
    WriteInt(L"anchor_ui_name", m_longTextAnchor.segmentIndex);
    WriteVoiceSliders(*this, m_longTextAnchor);
    WriteMusicOptions(*this, m_longTextOutput);
    WriteString(L"format", m_longTextOutput.m_format);

    SetSection(kVoiceToText);
    WriteString(L"format", m_settings.m_transcriptFormat);
    WriteString(L"mode", m_settings.m_recognitionLanguage);

    SetSection(kCommon);
    WriteInt(L"isclose", common.isclose);
    WriteInt(L"doneCreatDir", common.doneCreatDir);
    WriteInt(L"outputType", common.outputType);
    WriteString(L"dir", TrimTrailingSlash(m_settings.m_outputFolder));
    return CommitWrite();
}
