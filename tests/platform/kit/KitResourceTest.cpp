/*
 * Tests resource lookup and layout building: folder and memory providers, the TYPE:NAME form,
 * malformed XML and provider order. It also covers the named-id table, layouts that include
 * themselves, very deep nesting and unknown window classes. Most tests go through
 * m_app.LoadXmlDocument or SHostWnd::CreateChildren. They check both the result and the debug
 * lines the fixture collects in m_log.
 */
#include "tests/platform/kit/KitTestFixture.h"

#include <pugixml.hpp>

#include "platform/kit/SLayoutCreator.h"
#include "platform/kit/SNamedIdTable.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

using KitResourceTest = KitTest;

TEST_F(KitResourceTest, FolderProviderFindsTypeAndNameWithoutCase) {
    CTempFolder dir;
    // mkdir -p is run through a POSIX shell; a non-zero exit fails the test before any file is
    // written.
    ASSERT_EQ(std::system(("mkdir -p '" + dir.File("LAYOUTGLOBAL") + "'").c_str()), 0);
    ASSERT_TRUE(dir.WriteFile("LAYOUTGLOBAL/DLG_MASK.xml", "<SOUI/>"));
    // Adopt takes the new object's reference rather than adding one.
    auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
    ASSERT_TRUE(folder->Init(dir.Path()));
    m_app.AddResProvider(folder);
    struct Row {
        const wchar_t* typeName;
        bool found;
    } rows[] = {{L"LAYOUTGLOBAL:dlg_mask", true},
                {L"layoutglobal:DLG_MASK", true},
                {L"LayoutGlobal:dlg_mask.xml", true},
                {L"LAYOUT:dlg_mask", false},
                {L"LAYOUTGLOBAL:../LAYOUTGLOBAL/dlg_mask", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.typeName)));
        // Cleared per row, so LogContains sees only this lookup's lines.
        m_log.clear();
        pugi::xml_document doc;
        EXPECT_EQ(m_app.LoadXmlDocument(doc, r.typeName), r.found);
        EXPECT_EQ(LogContains(L"missing resource"), !r.found);
    }
    // Init on a folder that does not exist fails.
    EXPECT_FALSE(folder->Init(dir.File("nosuch")));
}

TEST_F(KitResourceTest, ResourceNamesNeedExactlyOneColon) {
    AddResource(L"LAYOUT", L"x", "<SOUI/>");
    // The four rows cover no colon, two colons, an empty type and an empty name.
    for (const wchar_t* bad : {L"x", L"LAYOUT:x:y", L":x", L"LAYOUT:"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(bad)));
        pugi::xml_document doc;
        EXPECT_FALSE(m_app.LoadXmlDocument(doc, bad));
    }
}

TEST_F(KitResourceTest, MalformedXmlIsAFailedLoadWithADebugLine) {
    // root is never closed, so the XML parse fails; the log line names the resource by type and
    // name.
    AddResource(L"LAYOUT", L"broken", "<SOUI><root></SOUI>");
    pugi::xml_document doc;
    EXPECT_FALSE(m_app.LoadXmlDocument(doc, L"LAYOUT:broken"));
    EXPECT_TRUE(LogContains(L"malformed resource LAYOUT:broken"));
}

TEST_F(KitResourceTest, LaterProvidersWin) {
    // Lower-case type and name still match "VALUES":"V" in the second provider, so both providers
    // hold the same resource.
    AddResource(L"values", L"v", "<a/>");
    auto second = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
    second->Add(L"VALUES", L"V", "<b/>");
    m_app.AddResProvider(second);
    pugi::xml_document doc;
    ASSERT_TRUE(m_app.LoadXmlDocument(doc, L"values:v"));
    EXPECT_STREQ(doc.document_element().name(), "b");
    // Removal reports true for a registered provider; lookup then falls back to the fixture's
    // provider.
    EXPECT_TRUE(m_app.RemoveResProvider(second.get()));
    ASSERT_TRUE(m_app.LoadXmlDocument(doc, L"values:v"));
    EXPECT_STREQ(doc.document_element().name(), "a");
}

TEST_F(KitResourceTest, NamedIdTableBisectsInOrdinalOrder) {
    // Collected in layout order: ids from 65536, "btn_ok" is the kit's OK.
    std::vector<SNamedID> records = {{L"_name_start", 65535}, {L"wnd_tip", 65536}, {L"btn_ok", 1},
                                     {L"Btn_Close", 65537},   {L"bg_mask", 65538}, {L"title_name", 65539}};
    // The table keeps its own sorted copy; records stays in layout order for the lookups below.
    m_app.InitXmlNamedID(records);
    const auto& sorted = m_app.GetNamedIdTable().GetRecords();
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1].name, sorted[i].name);
    // Ordinal order puts upper case (0x41-0x5A) before '_' (0x5F) before lower case: Btn_Close,
    // _name_start, bg_mask, btn_ok, title_name, wnd_tip.
    EXPECT_EQ(sorted.front().name, L"Btn_Close");  // upper case sorts first
    for (const SNamedID& r : records) {
        SCOPED_TRACE(testing::PrintToString(r.name));
        EXPECT_EQ(m_app.Name2ID(r.name), r.id);
    }
    // Lookup is case-sensitive, and a miss, an unknown name or an empty name each give 0.
    EXPECT_EQ(m_app.Name2ID(L"btn_close"), 0);
    EXPECT_EQ(m_app.Name2ID(L"zzz"), 0);
    EXPECT_EQ(m_app.Name2ID(L""), 0);
    // A window named "btn_ok" takes id 1 from the table.
    SWindow w;
    w.SetAttribute(L"name", L"btn_ok");
    EXPECT_EQ(w.GetID(), 1);
}

TEST_F(KitResourceTest, ALayoutThatIncludesItselfIsRefused) {
    // LAYOUT:LOOP names this same resource in other case, so window w is built and the nested
    // include is refused.
    AddResource(L"LAYOUT", L"loop", R"(<include><window name="w"/><include src="LAYOUT:LOOP"/></include>)");
    // src "b" has no type; the a to b to a cycle is caught on a's second entry, after inb is
    // created.
    AddResource(L"LAYOUT", L"a", R"(<include><include src="b"/></include>)");
    AddResource(L"LAYOUT", L"b", R"(<include><window name="inb"/><include src="layout:a"/></include>)");
    SHostWnd host;
    host.CreateChildren(LR"(<include src="LAYOUT:loop"/>)");
    EXPECT_TRUE(LogContains(L"layout includes itself"));
    // Only w is created; the refused include adds no child.
    EXPECT_EQ(host.GetChildrenCount(), 1u);
    m_log.clear();
    SHostWnd host2;
    host2.CreateChildren(LR"(<include src="a"/>)");
    EXPECT_TRUE(LogContains(L"layout includes itself"));
    EXPECT_NE(host2.FindChildByName(L"inb"), nullptr);
}

// Windows nested `levels` deep, the innermost named leafName and holding inner.
std::string NestedWindows(int levels, const std::string& inner = "", const std::string& leafName = "leaf") {
    // For levels 3 and no inner this gives <window><window><window name="leaf"> then three
    // </window>; only the innermost is named, and levels 0 gives inner alone.
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += i + 1 == levels ? "<window name=\"" + leafName + "\">" : "<window>";
    xml += inner;
    for (int i = 0; i < levels; ++i)
        xml += "</window>";
    return xml;
}

int DepthOf(const SWindow* window) {
    // The window and each ancestor count once, so a host alone has depth 1.
    int depth = 0;
    for (; window; window = window->GetParent())
        ++depth;
    return depth;
}

// Building windows and reading their XML recurse once per level: a deep layout is refused with
// its name instead of overflowing the stack, and no tree grows past the window bound.
TEST_F(KitResourceTest, DeeplyNestedLayoutsAreRefusedWithTheirName) {
    AddResource(L"LAYOUT", L"deep", "<include>" + NestedWindows(10000) + "</include>");
    AddResource(L"LAYOUT", L"outer",
                "<include>" + NestedWindows(200, "<include src=\"inner\"/>", "outer") + "</include>");
    AddResource(L"LAYOUT", L"inner", "<include>" + NestedWindows(200) + "</include>");
    // One level less than the bound, plus the host, puts leaf at exactly kMaxWindowDepth.
    AddResource(L"LAYOUT", L"fits", "<include>" + NestedWindows(SLayoutCreator::kMaxWindowDepth - 1) + "</include>");
    struct Row {
        const char* what;
        std::wstring markup;
        const wchar_t* log;  // a part of the error logged; null: none
        int leafDepth;       // of the window named "leaf" (the host is 1); 0: not created
    } rows[] = {
        {"a layout resource nested 10,000 deep", LR"(<include src="LAYOUT:deep"/>)",
         L"layout LAYOUT:deep refused: its elements nest deeper than 260", 0},
        {"markup given in code nested 10,000 deep", platform::Utf8ToWide(NestedWindows(10000)), L"nest deeper than 260",
         0},
        {"includes that nest windows past the bound", LR"(<include src="LAYOUT:outer"/>)",
         L"layout LAYOUT:inner: windows nest deeper than 256", 0},
        {"a layout within the bounds", LR"(<include src="LAYOUT:fits"/>)", nullptr, SLayoutCreator::kMaxWindowDepth},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_log.clear();
        SHostWnd host;
        host.CreateChildren(row.markup);
        if (row.log)
            EXPECT_TRUE(LogContains(row.log));
        else
            EXPECT_TRUE(m_log.empty());
        SWindow* leaf = host.FindChildByName(L"leaf");
        // Rows whose leaf is never built expect 0; in the third row the only leaf is inner's,
        // which is refused.
        EXPECT_EQ(leaf ? DepthOf(leaf) : 0, row.leafDepth);
    }
}

TEST_F(KitResourceTest, UnknownClassesAndMalformedChildLayoutsAreSkipped) {
    SHostWnd host;
    // The unknown element is logged and skipped; the return is the first window actually created.
    SWindow* first = host.CreateChildren(LR"(<nosuch name="x"/><window name="y"/>)");
    EXPECT_EQ(first, host.FindChildByName(L"y"));
    EXPECT_TRUE(LogContains(L"unknown window class nosuch"));
    // An unclosed element makes the whole child markup fail to parse: nothing is created and
    // nullptr returns.
    EXPECT_EQ(host.CreateChildren(LR"(<window name="z">)"), nullptr);
    EXPECT_TRUE(LogContains(L"malformed child layout"));
}

}  // namespace
}  // namespace SOUI
