#include <gtest/gtest.h>

#include "engine/CDalAnchorArray.h"
#include "net/CServiceSettings.h"
#include "tests/support/CWebServiceStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

class CDalAnchorArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_web = std::make_unique<CWebServiceStandIn>(*m_server, kTestWebServiceKey);
        // ShortBoundSettings keeps the stall rows below short; the web service address and key
        // point at this fixture's server.
        CServiceSettings settings = ShortBoundSettings();
        settings.webServiceUrl = m_server->BaseUrl() + "/";
        settings.webServiceKey = kTestWebServiceKey;
        CServiceSettings::Replace(settings);
    }

    // Category 通用 (1), facet 男声 (2), the service's own list 全部 (3); X is in all three.
    void ServeCatalogue() {
        // Entries 7, "text" and null are not objects and are dropped; vc_id "4" and voice_name 5
        // have the wrong types and end up as 0 and an empty name.
        m_web->SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"通用"},
                            {"vc_id":2,"vc_group":2,"voice_name":"男声"},
                            {"vc_id":3,"vc_group":"1","voice_name":"全部"},
                            {"vc_id":"4","vc_group":1,"voice_name":5},
                            7, "text", null])J");
        // Voice 12's g_id list lacks 430 and voice 13's holds it after a space, so only 11 and 13
        // stay; the string entry is dropped.
        m_web->SetVoices(1, R"J([
            {"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","anchor_label":"开心,生气(angry)",
             "type":"1","acoustic":"zh","head_img":"x.png"},
            {"ah_id":12,"g_id":"429,431","anchor_name":"跳过(skip)"},
            {"ah_id":13,"g_id":"512, 430","anchor_name":"小刚(xiaogang)","type":1,"acoustic":7},
            "not an object"])J");
        m_web->SetVoices(2, R"J([{"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)"}])J");
        m_web->SetVoices(3, R"J([{"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","head_img":"all.png"}])J");
    }

    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CWebServiceStandIn> m_web;
};

// Map iteration gives the keys in code-unit order, so the expected lists below are sorted.
std::vector<std::wstring> Keys(const CDalAnchorArray::CategoryMap& map) {
    std::vector<std::wstring> keys;
    for (const auto& [key, list] : map)
        keys.push_back(key);
    return keys;
}

}  // namespace

TEST_F(CDalAnchorArrayTest, LoadBuildsTypesFacetsLabelsAndCombinedCategories) {
    ServeCatalogue();
    CDalAnchorArray catalogue;
    EXPECT_EQ(1, catalogue.Load());

    ASSERT_EQ(3u, catalogue.GetCategoryTypes().size());
    EXPECT_EQ(L"通用", catalogue.GetCategoryTypes()[0].voice_name);
    EXPECT_EQ(0, catalogue.GetCategoryTypes()[1].vc_group);  // "1" as text is no number
    EXPECT_EQ(0, catalogue.GetCategoryTypes()[2].vc_id);
    EXPECT_EQ(L"", catalogue.GetCategoryTypes()[2].voice_name);
    ASSERT_EQ(1u, catalogue.GetFacetTypes().size());
    EXPECT_EQ(L"男声", catalogue.GetFacetTypes()[0].voice_name);

    const auto& map = catalogue.GetCategoryMap();
    // The empty key comes from the nameless type, and the combined keys exist only where voice 11
    // appears in both the category and 男声.
    EXPECT_EQ((std::vector<std::wstring>{L"", L"全部", L"全部,男声", L"通用", L"通用,男声"}), Keys(map));
    const auto& plain = map.at(L"通用");
    ASSERT_EQ(2u, plain.size());
    const CDalAnchor& x = plain[0];
    EXPECT_EQ(11, x.ah_id);
    EXPECT_EQ(L"小云", x.displayName);
    EXPECT_EQ(L"xiaoyun", x.apiVoiceName);
    EXPECT_TRUE(x.isType1);
    EXPECT_EQ(L"zh", x.acoustic);
    EXPECT_EQ(L"x.png", x.head_img);
    // Labels without a bracketed name still get one where the parser knows the label, as 开心 gets
    // happy.
    EXPECT_EQ((std::vector<CAnchorLabel>{{L"开心", L"happy"}, {L"生气", L"angry"}}), x.labels);
    EXPECT_EQ(L"通用", x.categoryType.voice_name);
    // A voice listed only under a category keeps a default facet type.
    EXPECT_EQ(CDalVoiceType{}, x.facetType);
    EXPECT_FALSE(plain[1].isType1);  // "type" 1 as a number is not the text "1"
    EXPECT_EQ(L"", plain[1].acoustic);

    const auto& combined = map.at(L"通用,男声");
    ASSERT_EQ(1u, combined.size());
    EXPECT_EQ(L"小云", combined[0].displayName);
    EXPECT_EQ(L"男声", combined[0].facetType.voice_name);
    EXPECT_EQ(L"通用", combined[0].categoryType.voice_name);
    EXPECT_EQ(x.labels, combined[0].labels);

    // The "all" list's voice takes the plain category that lists it.
    const auto& all = map.at(L"全部");
    ASSERT_EQ(1u, all.size());
    // Voice 11 is found in 通用's own list, so its copy under 全部 has 通用 as its category type.
    EXPECT_EQ(L"通用", all[0].categoryType.voice_name);

    for (const auto& r : m_server->Requests())
        EXPECT_EQ("ok", r.verdict) << r.target;
    auto voiceRequests = m_server->RequestsTo(CWebServiceStandIn::kVoicesPath);
    // Four voice requests: one for the facet and one for each of the three category types.
    ASSERT_EQ(4u, voiceRequests.size());
    EXPECT_EQ("2", voiceRequests[0].Param("vc_list"));  // facets first
    // The first voice request's target does not contain the signing key, though its sign must
    // match it.
    EXPECT_EQ(std::string::npos, voiceRequests[0].target.find(kTestWebServiceKey));

    // The parameters go out in the service's order (not the signing order).
    auto names = [](const CStandInRequest& request) {
        std::vector<std::string> sent;
        for (const auto& [name, value] : request.query)
            sent.push_back(name);
        return sent;
    };
    for (const auto& request : voiceRequests)
        EXPECT_EQ((std::vector<std::string>{"install", "m_id", "version_information", "nonce_str", "vc_list", "sign"}),
                  names(request));
    const auto typeRequests = m_server->RequestsTo(CWebServiceStandIn::kTypesPath);
    ASSERT_EQ(1u, typeRequests.size());
    EXPECT_EQ((std::vector<std::string>{"install", "m_id", "version_information", "nonce_str", "sign"}),
              names(typeRequests[0]));
}

TEST_F(CDalAnchorArrayTest, FindAnchor) {
    ServeCatalogue();
    CDalAnchorArray catalogue;
    catalogue.Load();
    // "全部" comes before "通用" in code-unit order: its copy is the one found.
    EXPECT_EQ(L"all.png", catalogue.FindAnchor(L"小云", L"").head_img);
    EXPECT_EQ(L"all.png", catalogue.FindAnchor(L"", L"xiaoyun").head_img);
    EXPECT_EQ(L"小刚", catalogue.FindAnchor(L"小刚", L"xiaogang").displayName);
    // When both names are given they must belong to the same voice, or an empty anchor comes back.
    EXPECT_TRUE(catalogue.FindAnchor(L"小刚", L"xiaoyun").IsEmpty());
    EXPECT_TRUE(catalogue.FindAnchor(L"", L"").IsEmpty());
    EXPECT_TRUE(catalogue.FindAnchor(L"无此人", L"").IsEmpty());
    EXPECT_EQ(L"xiaogang", catalogue.GetApiNameByUiName(L"小刚"));
    EXPECT_EQ(L"小刚", catalogue.GetUiNameByApiName(L"xiaogang"));
    EXPECT_EQ(L"all.png", catalogue.GetHeadImageByUiName(L"小云"));
    EXPECT_EQ(L"", catalogue.GetApiNameByUiName(L"无此人"));
}

TEST_F(CDalAnchorArrayTest, UnusableTypeRepliesLeaveTheCatalogueEmpty) {
    struct Row {
        const char* name;
        StandInFault fault;
        const char* body;
        bool fetched;
    };
    // Only a JSON object with code 200 as a number is taken; the text "200", a missing code or
    // code 500 fail the fetch.
    const Row rows[] = {
        {"stall", StandInFault::Stall, nullptr, false},
        {"closed", StandInFault::CloseWithoutAnswer, nullptr, false},
        {"garbage", StandInFault::Garbage, nullptr, false},
        {"array", StandInFault::None, "[1]", false},
        {"code as text", StandInFault::None, R"({"code":"200","result":[]})", false},
        {"code missing", StandInFault::None, R"({"result":[]})", false},
        {"code 500", StandInFault::None, R"({"code":500,"result":[]})", false},
        {"result not an array", StandInFault::None, R"({"code":200,"result":{"a":1}})", true},
    };
    ServeCatalogue();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.body)
            m_server->SetCannedReply(CWebServiceStandIn::kTypesPath, {200, "application/json", row.body}, 2);
        else
            m_server->SetFault(CWebServiceStandIn::kTypesPath, row.fault, 2);
        CDalAnchorArray catalogue;
        // FetchVoiceTypes reports whether the reply was taken, while Load still returns 1 with an
        // empty catalogue.
        EXPECT_EQ(row.fetched, catalogue.FetchVoiceTypes());
        EXPECT_EQ(1, catalogue.Load());
        EXPECT_TRUE(catalogue.GetCategoryMap().empty());
        EXPECT_TRUE(catalogue.GetCategoryTypes().empty());
        m_server->ClearFaults();
    }
}

TEST_F(CDalAnchorArrayTest, FailedVoiceRequestGivesAnEmptyList) {
    ServeCatalogue();
    m_server->SetFault(CWebServiceStandIn::kVoicesPath, StandInFault::Garbage);
    CDalAnchorArray catalogue;
    catalogue.Load();
    // Unreadable voice lists leave each category with an empty list and give no combined keys,
    // since no facet lists any voice.
    EXPECT_EQ((std::vector<std::wstring>{L"", L"全部", L"通用"}), Keys(catalogue.GetCategoryMap()));
    EXPECT_TRUE(catalogue.GetCategoryMap().at(L"通用").empty());
}

TEST_F(CDalAnchorArrayTest, WrongKeyIsRefusedByTheService) {
    ServeCatalogue();
    CServiceSettings settings = *CServiceSettings::Current();
    settings.webServiceKey = "another-key-of-28-characters";
    CServiceSettings::Replace(settings);
    CDalAnchorArray catalogue;
    EXPECT_FALSE(catalogue.FetchVoiceTypes());
    // The service checks the sign against its own key and answers "bad sign", so the fetch fails.
    EXPECT_EQ("bad sign", m_server->Requests().back().verdict);
}

TEST(CDalAnchorArrayParseTest, AnchorNames) {
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> rows[] = {
        {L"小云(xiaoyun)", L"小云", L"xiaoyun"},
        {L"小云(xiaoyun", L"小云(xiaoyun", L""},
        {L"A(b)(c)", L"A(b)", L"c"},
        {L"A)b(c", L"A)b(c", L""},
        {L"", L"", L""},
        {L"()", L"", L""},
    };
    for (const auto& [text, display, api] : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        // Prefilled outputs show that both are overwritten on every input, including empty ones.
        std::wstring d = L"prefilled";
        std::wstring a = L"prefilled";
        CDalAnchorArray::SplitAnchorName(text, d, a);
        EXPECT_EQ(display, d);
        EXPECT_EQ(api, a);
    }
}

TEST(CDalAnchorArrayParseTest, Labels) {
    using Labels = std::vector<CAnchorLabel>;
    const std::pair<const wchar_t*, Labels> rows[] = {
        {L"开心,生气", {{L"开心", L"happy"}, {L"生气", L"angry"}}},
        {L"开心(happy), 生气(angry)", {{L"开心", L"happy"}, {L"生气", L"angry"}}},
        {L"开心,生气(angry)", {{L"开心", L"happy"}, {L"生气", L"angry"}}},
        {L"未知", {{L"未知", L""}}},
        {L"坏(x,好", {{L"好", L""}}},
        {L"坏)x", {}},
        {L" , ,", {}},
        {L"客服(customer-service),播报", {{L"客服", L"customer-service"}, {L"播报", L"newscast"}}},
        {L"(only)", {{L"", L"only"}}},
    };
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_EQ(expected, CDalAnchorArray::ParseLabels(text));
    }
}

TEST(CDalAnchorArrayParseTest, ProductIdIsAWholeItem) {
    const std::pair<const wchar_t*, bool> rows[] = {
        {L"430", true},   {L"429,431", false}, {L"430,512", true}, {L"512, 430 ", true},
        {L"4300", false}, {L"1430", false},    {L"", false},       {L",430,", true},
    };
    for (const auto& [list, expected] : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(list)));
        EXPECT_EQ(expected, CDalAnchorArray::ListHoldsId(list, L"430"));
    }
}
