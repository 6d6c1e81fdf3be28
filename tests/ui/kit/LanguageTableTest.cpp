/*
 * Tests language tables read from XML. A table made from a <language> element translates a source
 * text in its named context first, then falls back to the entries outside any context.
 * LoadLanguage joins a global table and an extra one, logs any table that is missing or not a
 * language table, and keeps the current language name when the first table fails to load.
 */
#include <pugixml.hpp>

#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CLanguageTable.h"
#include "ui/kit/LanguageTables.h"

namespace SOUI {
namespace {

// Outside any context 确定 gives OK and 取消 has an empty translation; the dlg_tip context has its own
// 提示 and a different 确定.
constexpr const char* kEnglish = R"(<language name="en">
    <string src="确定" tr="OK"/>
    <string src="取消" tr=""/>
    <context name="dlg_tip"><string src="提示" tr="Tip"/><string src="确定" tr="Got it"/></context>
  </language>)";

TEST(LanguageTableTest, TextsAreFoundByContextThenWithoutOne) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kEnglish));
    std::shared_ptr<CLanguageTable> table = CLanguageTable::Create(doc.child("language"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetName(), L"en");
    struct Row {
        std::wstring source, context;
        bool found;
        std::wstring out;
    } rows[] = {
        {L"确定", L"", true, L"OK"},
        {L"确定", L"dlg_tip", true, L"Got it"},
        {L"提示", L"dlg_tip", true, L"Tip"},
        {L"提示", L"", false, L"unchanged"},
        {L"确定", L"other", true, L"OK"},
        {L"取消", L"", false, L"unchanged"},  // an empty translation counts as none
        {L"关闭", L"dlg_tip", false, L"unchanged"},
    };
    // out starts as "unchanged", so a failed lookup must leave it alone; 确定 in the unknown context
    // "other" falls back to OK, while 提示 exists only in dlg_tip and is not found without it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.context + L"/" + r.source);
        std::wstring out = L"unchanged";
        EXPECT_EQ(table->Translate(r.source, r.context, &out), r.found);
        EXPECT_EQ(out, r.out);
    }
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string("<strings/>"));
    // A root that is not <language> gives no table.
    EXPECT_FALSE(CLanguageTable::Create(other.document_element()));
}

class LoadLanguageTest : public UiKitTest {};

TEST_F(LoadLanguageTest, TwoTablesAnswerTogetherAndTheFirstNamesTheLanguage) {
    AddResource(L"LANGGLOBAL", L"en", kEnglish);
    AddResource(L"LANG", L"en_extra", R"(<language name="en-extra"><string src="关闭" tr="Close"/></language>)");
    AddResource(L"LANG", L"broken", R"(<strings><string src="关闭" tr="Close"/></strings>)");
    EXPECT_EQ(m_app.tr(L"确定"), L"确定");  // nothing loaded: unchanged

    // The extra table is missing, so the call returns false and logs its name, yet the first table
    // is loaded and names the language.
    EXPECT_FALSE(LoadLanguage(L"en", L"LANGGLOBAL", L"missing", L"LANG"));
    EXPECT_EQ(GetCurrentLanguageName(), L"en");
    EXPECT_EQ(m_app.tr(L"确定"), L"OK");
    EXPECT_TRUE(LogContains(L"missing"));

    // Names and types match in any case: "EN" and "langglobal" find the table stored as en under
    // LANGGLOBAL.
    EXPECT_TRUE(LoadLanguage(L"EN", L"langglobal", L"en_extra", L"LANG"));
    EXPECT_EQ(m_app.tr(L"确定"), L"OK");
    EXPECT_EQ(m_app.tr(L"关闭"), L"Close");  // from the second table
    EXPECT_EQ(m_app.tr(L"提示", L"dlg_tip"), L"Tip");
    EXPECT_EQ(m_app.tr(L"其他"), L"其他");

    // broken has a <strings> root, so it is no language table; the log names it as type:name, and
    // the tables loaded before stay in use.
    EXPECT_FALSE(LoadLanguage(L"broken", L"LANG", L"en_extra", L"LANG"));
    EXPECT_TRUE(LogContains(L"no language table in LANG:broken"));
    EXPECT_EQ(GetCurrentLanguageName(), L"en");  // unchanged by a table that did not load
    m_app.SetTranslator(nullptr);
}

}  // namespace
}  // namespace SOUI
