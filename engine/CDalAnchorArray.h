#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/CDalAnchor.h"

class CAccountService;
namespace Json {
class Value;
}  // namespace Json

// The voice catalogue, fetched from the maker's web service with two signed GET requests:
// the voice types, then the voices of each type. Voices are filed under category names: a
// category's own name, "category,facet" for voices listed under both, and the service's
// "全部" (all) and "热门" (popular) lists. A failed request, an unparsable reply or one of
// the wrong shape gives no types or an empty voice list; elements of the wrong shape are
// skipped one by one.
// Held by the business object through a shared pointer; loaded once on the UI thread and
// used there only.
class CDalAnchorArray {
public:
    using CategoryMap = std::map<std::wstring, std::vector<CDalAnchor>>;

    // account is borrowed; null: the process-wide account service.
    explicit CDalAnchorArray(CAccountService* account = nullptr);

    // Builds the catalogue; always 1 (an unreachable service leaves it empty).
    int Load();
    // Empties both type lists and fetches them; false when the request failed or the reply
    // was refused.
    bool FetchVoiceTypes();
    // The voices of one type, each carrying a copy of the type as its facet (facet set) or
    // category; empty on any failure.
    std::vector<CDalAnchor> FetchVoiceData(const CDalVoiceType& type, bool facet);

    // The first voice in map order whose display name equals displayName (and, when apiName is
    // not empty, whose API name equals apiName); with an empty displayName, the first whose API
    // name equals apiName. An empty voice when nothing matches or both names are empty.
    CDalAnchor FindAnchor(const std::wstring& displayName, const std::wstring& apiName) const;
    std::wstring GetApiNameByUiName(const std::wstring& name) const;
    std::wstring GetUiNameByApiName(const std::wstring& name) const;
    std::wstring GetHeadImageByUiName(const std::wstring& name) const;

    const CategoryMap& GetCategoryMap() const { return m_categories; }
    const std::vector<CDalVoiceType>& GetCategoryTypes() const { return m_categoryTypes; }
    const std::vector<CDalVoiceType>& GetFacetTypes() const { return m_facetTypes; }

    // "小云(xiaoyun)" -> display "小云", API "xiaoyun" (split at the last "(" and the last ")");
    // without such a pair the whole text is the display name.
    static void SplitAnchorName(const std::wstring& text, std::wstring& displayName, std::wstring& apiName);
    // Comma-separated labels, each a Chinese label alone (category from the emotion table) or
    // followed by its category in parentheses.
    static std::vector<CAnchorLabel> ParseLabels(const std::wstring& text);
    // Whether one of the comma-separated ids equals id.
    static bool ListHoldsId(const std::wstring& list, const std::wstring& id);

private:
    // Signed request of path with the extra parameter (name, value) when name is not empty;
    // the reply's "result" array in *result. False when the request failed or "code" was not
    // the number 200.
    bool FetchResult(const wchar_t* path, const wchar_t* extraName, const std::wstring& extraValue,
                     Json::Value* result) const;

    CAccountService* m_account;
    CategoryMap m_categories;
    std::vector<CDalVoiceType> m_categoryTypes;
    std::vector<CDalVoiceType> m_facetTypes;
};
