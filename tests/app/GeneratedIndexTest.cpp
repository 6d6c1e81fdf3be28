/*
 * Checks the named-id records and the UI resource index against the rules their users rely on. The
 * records are read both as an array (kRecords, kCount) and through the name and id members. The
 * index is a list of "TYPE:name" strings grouped by type and ended by a null pointer. Each test
 * reads only static data, so none needs set-up and they run in any order.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/NamedIds.h"
#include "resources/UiResIndex.h"

namespace {

// Returns the text before the first colon, so "LAYOUT:main" gives "LAYOUT". A name with no colon
// comes back whole, because npos as substr's count takes the rest.
std::wstring TypeOf(const wchar_t* typeName) {
    const std::wstring text = typeName;
    return text.substr(0, text.find(L':'));
}

TEST(NamedIdTable, StartsWithNameStartThenOrdinalOrder) {
    // Record 0 is a fixed marker, so the order check below needs at least one more record to mean
    // anything.
    ASSERT_GE(R::kCount, 2u);
    EXPECT_STREQ(R::kRecords[0].name, L"_name_start");
    EXPECT_EQ(R::kRecords[0].id, 65535);
    // Starts at 2 because the marker in record 0 is outside the sort. From record 1 on, each name
    // must compare strictly below the next, which also rules out duplicate names.
    for (size_t i = 2; i < R::kCount; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        EXPECT_LT(std::wcscmp(R::kRecords[i - 1].name, R::kRecords[i].name), 0);
    }
}

TEST(NamedIdTable, OkButtonIsTheKitsOkCommandAndOtherIdsAreDistinctFrom65536) {
    std::vector<int> ids;
    bool sawOk = false;
    // Skips record 0, whose marker id 65535 lies below the range checked here.
    for (size_t i = 1; i < R::kCount; ++i) {
        const std::wstring name = R::kRecords[i].name;
        SCOPED_TRACE(testing::Message() << "name " << std::string(name.begin(), name.end()));
        if (name == L"btn_ok") {
            EXPECT_EQ(R::kRecords[i].id, 1);
            sawOk = true;
            continue;
        }
        EXPECT_GE(R::kRecords[i].id, 65536);
        ids.push_back(R::kRecords[i].id);
    }
    EXPECT_TRUE(sawOk);
    // Ids 65536 and up, each once, with no gap: numbered in order of collection.
    std::sort(ids.begin(), ids.end());
    // After sorting, place i must hold 65536 + i. The ids {65538, 65536, 65537} sort to 65536,
    // 65537, 65538 and pass, while a duplicate or a gap shifts every later value and fails.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], 65536 + static_cast<int>(i));
}

TEST(NamedIdTable, NamesAndIdsByMember) {
    EXPECT_STREQ(R::name.bg_mask, L"bg_mask");
    EXPECT_STREQ(R::name.btn_ok, L"btn_ok");
    EXPECT_EQ(R::id.btn_ok, 1);
    EXPECT_GE(R::id.wnd_tip, 65536);
}

TEST(UiResIndex, GroupedByTypeInIndexOrder) {
    const std::vector<std::wstring> order = {L"UIDEF",      L"LAYOUT",       L"SMENUEX",   L"values",   L"PNG",
                                             L"PNGTIP",     L"gif",          L"ICON",      L"XML",      L"UIDEFGLOBAL",
                                             L"LANGGLOBAL", L"LAYOUTGLOBAL", L"PNGGLOBAL", L"PNGSYSTEM"};
    ASSERT_GT(kUiResCount, 0u);
    // rank only moves forward, so types may be skipped but never revisited. An entry whose type
    // comes earlier than the last one seen, or is not in order at all, drives rank to order.size()
    // and fails.
    size_t rank = 0;
    for (size_t i = 0; i < kUiResCount; ++i) {
        const std::wstring type = TypeOf(kUiResNames[i]);
        SCOPED_TRACE(testing::Message() << "entry " << i);
        while (rank < order.size() && order[rank] != type)
            ++rank;
        ASSERT_LT(rank, order.size()) << "type out of order or unknown";
    }
}

TEST(UiResIndex, NamesTheGlobalDefinitionsAndLayouts) {
    EXPECT_STREQ(UIRES.UIDEF.XML_INIT, L"UIDEF:XML_INIT");
    EXPECT_STREQ(UIRES.UIDEFGLOBAL.global_skin, L"UIDEFGLOBAL:global_skin");
    EXPECT_STREQ(UIRES.UIDEFGLOBAL.global_style, L"UIDEFGLOBAL:global_style");
    EXPECT_STREQ(UIRES.UIDEFGLOBAL.global_theme_style, L"UIDEFGLOBAL:global_theme_style");
    EXPECT_STREQ(UIRES.UIDEFGLOBAL.global_color, L"UIDEFGLOBAL:global_color");
    EXPECT_STREQ(UIRES.LAYOUTGLOBAL.XML_TIP, L"LAYOUTGLOBAL:XML_TIP");
    EXPECT_STREQ(UIRES.LAYOUTGLOBAL.dlg_mask, L"LAYOUTGLOBAL:dlg_mask");
    EXPECT_STREQ(UIRES.PNGTIP.SKIN_BTN_OK, L"PNGTIP:SKIN_BTN_OK");
    EXPECT_STREQ(UIRES.XML.SYS_XML_SKIN, L"XML:SYS_XML_SKIN");
    // The names array has one slot past kUiResCount that holds nullptr, so a caller may walk it
    // until null instead of using the count.
    EXPECT_EQ(kUiResNames[kUiResCount], nullptr);
}

}  // namespace
