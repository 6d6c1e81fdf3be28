/*
 * Fetches the voice catalogue from the web service and files it by list name for lookup.
 * FetchResult signs and sends one query, then yields the reply's "result" array. FetchVoiceTypes
 * splits the types into categories and facets. FetchVoiceData turns one type's reply into voice
 * records and keeps only those that list this product. Load runs both fetches, then files each
 * category voice a second time under a "category,facet" key whenever a facet lists the same voice,
 * and gives voices of the all and popular lists the category of a plain list. Lookups scan the map
 * in iteration order and return the first match, or an empty record.
 */
#include "engine/CDalAnchorArray.h"

#include <json/value.h>

#include "engine/EmotionNames.h"
#include "foundation/Digest.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/RandomText.h"
#include "foundation/StrConvert.h"
#include "net/CCurlHttpQuery.h"
#include "net/CServiceSettings.h"
#include "net/JsonReply.h"
#include "platform/account/CAccountService.h"

namespace {

constexpr const wchar_t* kTypesPath = L"Index/VoiceChange/getVoiceType?";
constexpr const wchar_t* kVoicesPath = L"Index/VoiceChange/getVoiceData?";
// A voice is kept only when its comma-separated g_id list contains this id.
constexpr const wchar_t* kProductId = L"430";

// A missing or non-string member gives an empty string, so one bad field never fails the whole
// reply.
std::wstring WideMember(const Json::Value& object, const char* name) {
    std::string text;
    return JsonStringMember(object, name, text) ? Utf82Unicode(text) : std::wstring();
}

// A missing or non-integer member gives 0.
int64_t NumberMember(const Json::Value& object, const char* name) {
    int64_t value = 0;
    return JsonInt64Member(object, name, value) ? value : 0;
}

// Voices are matched by display and API name, not by ah_id, so records of one voice fetched under
// different types compare equal.
bool SameVoice(const CDalAnchor& a, const CDalAnchor& b) {
    return a.displayName == b.displayName && a.apiVoiceName == b.apiVoiceName;
}

bool HoldsAllOrPopular(const std::wstring& name) {
    return name.find(L"全部") != std::wstring::npos || name.find(L"热门") != std::wstring::npos;
}

}  // namespace

CDalAnchorArray::CDalAnchorArray(CAccountService* account)
    : m_account(account ? account : &CAccountService::Instance()) {}

// Returns false without a request when the URL is empty, and false on transport failure,
// unparsable JSON or any code other than 200; a reply without a result array gives an empty array
// and true.
bool CDalAnchorArray::FetchResult(const wchar_t* path, const wchar_t* extraName, const std::wstring& extraValue,
                                  Json::Value* result) const {
    auto settings = CServiceSettings::Current();
    if (settings->webServiceUrl.empty())
        return false;
    const std::wstring install = m_account->GetInstallId();
    const std::wstring machine = m_account->GetMachineId();
    const std::wstring version = m_account->GetVersionInformation();
    const std::wstring nonce = RandomString(32);
    const std::wstring key = Utf82Unicode(settings->webServiceKey);
    // An extra parameter with an empty name is left out of both the signature and the query.
    const bool extra = extraName && *extraName;

    // The signing text is a JSON object of the parameters in name order (values inserted as
    // they are) followed directly by the key; the key itself is never sent.
    std::wstring signing = L"{\"install\":\"" + install + L"\",\"m_id\":\"" + machine + L"\",\"nonce_str\":\"" + nonce;
    if (extra)
        signing += L"\",\"" + std::wstring(extraName) + L"\":\"" + extraValue;
    signing += L"\",\"version_information\":\"" + version + L"\"}" + key;
    const std::wstring sign = Md5HexOfWString(signing, HexCase::Upper);

    // The query order is not the signing order; only the signed text needs name order.
    std::wstring query = std::wstring(path) + L"install=" + install + L"&m_id=" + machine + L"&version_information=" +
                         version + L"&nonce_str=" + nonce;
    if (extra)
        query += L"&" + std::wstring(extraName) + L"=" + extraValue;
    query += L"&sign=" + sign;

    CCurlHttpQuery request(CServiceSettings::JoinUrl(settings->webServiceUrl, Unicode2Utf8(query)), "", 0, 0, false);
    request.UseServiceBounds(*settings);
    if (!request.request())
        return false;
    Json::Value root;
    int64_t code = 0;
    if (!ParseJsonObject(request.getResponse(), root) || !JsonInt64Member(root, "code", code) || code != 200)
        return false;
    const Json::Value* array = JsonArrayMember(root, "result");
    *result = array ? *array : Json::Value(Json::arrayValue);
    return true;
}

bool CDalAnchorArray::FetchVoiceTypes() {
    // Both lists are emptied first, so a failed fetch leaves no types behind.
    m_categoryTypes.clear();
    m_facetTypes.clear();
    Json::Value result;
    if (!FetchResult(kTypesPath, nullptr, {}, &result))
        return false;
    for (const Json::Value& element : result) {
        if (!element.isObject())
            continue;
        CDalVoiceType type;
        type.vc_group = NumberMember(element, "vc_group");
        type.vc_id = NumberMember(element, "vc_id");
        type.voice_name = WideMember(element, "voice_name");
        (type.IsFacet() ? m_facetTypes : m_categoryTypes).push_back(type);
    }
    return true;
}

std::vector<CDalAnchor> CDalAnchorArray::FetchVoiceData(const CDalVoiceType& type, bool facet) {
    std::vector<CDalAnchor> voices;
    Json::Value result;
    // A failed fetch gives an empty list, which cannot be told apart from a type that has no
    // voices.
    if (!FetchResult(kVoicesPath, L"vc_list", std::to_wstring(type.vc_id), &result))
        return voices;
    for (const Json::Value& element : result) {
        if (!element.isObject() || !ListHoldsId(WideMember(element, "g_id"), kProductId))
            continue;
        CDalAnchor voice;
        (facet ? voice.facetType : voice.categoryType) = type;
        // Splits "name(api)" into the shown name and the speech service's name.
        SplitAnchorName(WideMember(element, "anchor_name"), voice.displayName, voice.apiVoiceName);
        const std::wstring labels = WideMember(element, "anchor_label");
        if (!labels.empty())
            voice.labels = ParseLabels(labels);
        voice.ah_id = NumberMember(element, "ah_id");
        voice.isType1 = WideMember(element, "type") == L"1";
        voice.acoustic = WideMember(element, "acoustic");
        voice.head_img = WideMember(element, "head_img");
        voices.push_back(std::move(voice));
    }
    return voices;
}

int CDalAnchorArray::Load() {
    m_categories.clear();
    if (!FetchVoiceTypes())
        return 1;

    // Facet voices by facet name, only for the cross-filing below.
    CategoryMap facets;
    for (const CDalVoiceType& facet : m_facetTypes)
        facets.emplace(facet.voice_name, FetchVoiceData(facet, true));

    for (const CDalVoiceType& category : m_categoryTypes) {
        // A second type of an existing name does not replace the first.
        const std::vector<CDalAnchor> voices = FetchVoiceData(category, false);
        m_categories.emplace(category.voice_name, voices);
        for (const CDalAnchor& voice : voices) {
            for (const auto& [facetName, facetVoices] : facets) {
                for (const CDalAnchor& f : facetVoices) {
                    if (!SameVoice(voice, f))
                        continue;
                    CDalAnchor copy = voice;
                    copy.facetType = f.facetType;
                    // A voice in category A that facet B also lists gets a copy under "A,B" with
                    // facetType set to B; operator[] creates the key on first use.
                    m_categories[voice.categoryType.voice_name + L"," + f.facetType.voice_name].push_back(copy);
                }
            }
        }
    }

    // Voices of the "all" and "popular" lists take the category of the last plain category
    // (in map order) that lists them.
    auto isPlain = [&](const std::wstring& name) {
        // A list is plain only when its name holds neither marker nor any facet's name, which
        // excludes every "category,facet" key.
        if (HoldsAllOrPopular(name))
            return false;
        for (const CDalVoiceType& facet : m_facetTypes) {
            if (name.find(facet.voice_name) != std::wstring::npos)
                return false;
        }
        return true;
    };
    for (auto& [name, list] : m_categories) {
        if (!HoldsAllOrPopular(name))
            continue;
        // Every plain list is scanned in map order, and a later match overwrites an earlier one,
        // so the last plain list that holds the voice decides.
        for (const auto& [plainName, plainList] : m_categories) {
            if (!isPlain(plainName))
                continue;
            for (CDalAnchor& voice : list) {
                for (const CDalAnchor& candidate : plainList) {
                    if (SameVoice(voice, candidate)) {
                        voice.categoryType = candidate.categoryType;
                        // Stops at the first matching voice within this plain list.
                        break;
                    }
                }
            }
        }
    }
    return 1;
}

CDalAnchor CDalAnchorArray::FindAnchor(const std::wstring& displayName, const std::wstring& apiName) const {
    if (displayName.empty() && apiName.empty())
        return {};
    for (const auto& [name, list] : m_categories) {
        for (const CDalAnchor& voice : list) {
            // With a display name given, the API name only narrows the match; with none, the API
            // name alone decides.
            bool match = displayName.empty()
                             ? voice.apiVoiceName == apiName
                             : voice.displayName == displayName && (apiName.empty() || voice.apiVoiceName == apiName);
            if (match)
                return voice;
        }
    }
    return {};
}

std::wstring CDalAnchorArray::GetApiNameByUiName(const std::wstring& name) const {
    // An unknown name gives an empty string, taken from the empty record.
    return FindAnchor(name, {}).apiVoiceName;
}

std::wstring CDalAnchorArray::GetUiNameByApiName(const std::wstring& name) const {
    return FindAnchor({}, name).displayName;
}

std::wstring CDalAnchorArray::GetHeadImageByUiName(const std::wstring& name) const {
    return FindAnchor(name, {}).head_img;
}

void CDalAnchorArray::SplitAnchorName(const std::wstring& text, std::wstring& displayName, std::wstring& apiName) {
    // The last parentheses are used: "Anna(x)(y)" gives the display name "Anna(x)" and the API
    // name "y"; without a well-ordered pair the whole text becomes the display name.
    const size_t lp = text.rfind(L'(');
    const size_t rp = text.rfind(L')');
    if (lp != std::wstring::npos && rp != std::wstring::npos && lp < rp) {
        displayName = text.substr(0, lp);
        apiName = text.substr(lp + 1, rp - lp - 1);
    } else {
        displayName = text;
        apiName.clear();
    }
}

std::vector<CAnchorLabel> CDalAnchorArray::ParseLabels(const std::wstring& text) {
    std::vector<CAnchorLabel> labels;
    size_t pos = 0;
    // "a, b(c)" gives two labels: "a", whose category comes from the emotion table if listed
    // there, and "b" with category "c".
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == L',' || text[pos] == L' '))
            ++pos;
        if (pos >= text.size())
            break;
        // Parentheses count only inside the current label.
        size_t end = text.find(L',', pos);
        // The piece runs up to the next comma, so leading spaces are skipped but spaces before a
        // comma stay in the label.
        const std::wstring piece = text.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
        const size_t lp = piece.find(L'(');
        const size_t rp = piece.find(L')');
        CAnchorLabel label;
        if (lp == std::wstring::npos && rp == std::wstring::npos) {
            label.labelText = piece;
            auto it = EmotionNamesCnToEn().find(piece);
            if (it != EmotionNamesCnToEn().end())
                label.category = it->second;
        } else if (lp != std::wstring::npos && rp != std::wstring::npos && lp < rp) {
            label.labelText = piece.substr(0, lp);
            label.category = piece.substr(lp + 1, rp - lp - 1);
        }
        // A piece with only one parenthesis, or with ")" before "(", leaves both fields empty and
        // is dropped.
        if (!label.labelText.empty() || !label.category.empty())
            labels.push_back(std::move(label));
        if (end == std::wstring::npos)
            break;
        // pos now points at the comma, which the skip loop above consumes.
        pos = end;
    }
    return labels;
}

bool CDalAnchorArray::ListHoldsId(const std::wstring& list, const std::wstring& id) {
    std::vector<std::wstring> items;
    SplitString(list, L",", items, false);
    for (const std::wstring& item : items) {
        // Spaces around each item are trimmed, so " 3, 7 " holds "7".
        const std::wstring trimmed = TrimChars(item, L" ");
        if (!trimmed.empty() && trimmed == id)
            return true;
    }
    return false;
}
