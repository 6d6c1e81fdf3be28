/*
 * Tests LoadThemeStyle, which takes a themeStyle element and loads the classes of its first style
 * child whose theme attribute is exactly "default", matched with case, into the pool passed in, or
 * into the application's global pool when none is passed. It answers -1 for a null node or an
 * element with no children, and 0 in the other cases shown. The last test runs LoadUiDefinitions
 * over the program's own resources. It checks that the global pools hold the plain styles plus
 * only the default theme's classes, and that releasing the holder leaves what was loaded in place.
 */
#include "ui/kit/ThemeStyle.h"

#include <pugixml.hpp>

#include "app/UiDefinitions.h"
#include "platform/kit/SStylePool.h"
#include "resources/UiResIndex.h"
#include "tests/app/AppResourceFixture.h"

namespace SOUI {
namespace {

TEST_F(AppResourceTest, ThemeSelectionTakesTheFirstChildOfTheThemeExactly) {
    struct Row {
        const char* name;
        const char* xml;
        int result;
        const wchar_t* expected;  // colorText of class "c" in the pool
    };
    // Each row gives a themeStyle text, the expected return value, and the colorText that class
    // "c" ends up with. "(no class)" marks a pool without that class.
    const Row rows[] = {
        {"only the current theme",
         R"(<themeStyle><style theme="dark"><class name="c" colorText="#dark"/></style>
            <style theme="default"><class name="c" colorText="#default"/></style>
            <style theme="panda"><class name="c" colorText="#panda"/></style></themeStyle>)",
         0, L"#default"},
        {"case counts", R"(<themeStyle><style theme="Default"><class name="c" colorText="#x"/></style></themeStyle>)",
         0, L"(no class)"},
        {"first of two", R"(<themeStyle><style theme="default"><class name="c" colorText="#first"/></style>
            <style theme="default"><class name="c" colorText="#second"/></style></themeStyle>)",
         0, L"#first"},
        {"missing theme attribute is empty",
         R"(<themeStyle><style><class name="c" colorText="#none"/></style></themeStyle>)", 0, L"(no class)"},
        {"an element without children is empty", R"(<themeStyle/>)", -1, L"(no class)"},
        {"other elements are skipped", R"(<themeStyle><class theme="default" name="c" colorText="#bad"/>
            <style theme="default"><class name="c" colorText="#good"/></style></themeStyle>)",
         0, L"#good"},
    };
    // Every row parses its own document into a fresh pool, so no row sees another row's classes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(row.xml));
        SStylePool pool;
        EXPECT_EQ(LoadThemeStyle(doc.child("themeStyle"), &pool), row.result);
        EXPECT_EQ(AttrOf(pool, L"c", L"colortext"), row.expected);
        // A pool given: the global one stays untouched.
        EXPECT_EQ(m_app.GetGlobalStylePool().GetCount(), 0u);
    }
}

// A default-constructed node stands for no element at all. The answer is -1 and the pool stays
// empty.
TEST_F(AppResourceTest, ThemeSelectionOfNothingAnswersMinusOne) {
    SStylePool pool;
    EXPECT_EQ(LoadThemeStyle(pugi::xml_node(), &pool), -1);
    EXPECT_EQ(pool.GetCount(), 0u);
}

// A null pool sends the classes to the application's global pool.
TEST_F(AppResourceTest, ThemeSelectionWithoutPoolFillsTheGlobalPool) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<themeStyle><style theme="default"><class name="c" colorText="#d"/></style>
        </themeStyle>)"));
    EXPECT_EQ(LoadThemeStyle(doc.child("themeStyle"), nullptr), 0);
    EXPECT_EQ(AttrOf(m_app.GetGlobalStylePool(), L"c", L"colortext"), L"#d");
}

// The theme name passed in is ignored: "dark" still yields the default theme's values. Skins,
// styles, named colours and theme styles are loaded; strings are not.
TEST_F(AppResourceTest, GlobalDefinitionsApplyTheDefaultThemeOnly) {
    SUiDefinitions holder;
    EXPECT_TRUE(LoadUiDefinitions(holder, m_folder, L"dark"));  // the name passed is not consulted
    ASSERT_TRUE(holder.skin && holder.style && holder.color && holder.themeStyle);
    EXPECT_FALSE(holder.string);
    EXPECT_EQ(AttrOf(m_app.GetGlobalStylePool(), L"gts_mask_bkgnd", L"colorbkgnd"), L"#33333388");
    EXPECT_EQ(AttrOf(m_app.GetGlobalStylePool(), L"gts_tip_title", L"colortext"), L"#333333");
    EXPECT_EQ(AttrOf(m_app.GetGlobalStylePool(), L"gcls_btn_ok", L"skin"), L"skin_btn_ok");
    EXPECT_EQ(*m_app.GetNamedColors().Find(L"border"), L"#DDDDDD");
    EXPECT_TRUE(m_app.GetSkinPool().HasSkin(L"skin_img_success"));

    // The theme styles hold three themes; the pool took the default's classes and nothing else.
    pugi::xml_document doc;
    ASSERT_TRUE(m_app.LoadXmlDocument(doc, UIRES.UIDEFGLOBAL.global_theme_style));
    std::vector<std::string> themes;
    for (pugi::xml_node style : doc.child("themeStyle").children("style"))
        themes.push_back(style.attribute("theme").value());
    // The resource holds three themes, and default is the first of them.
    EXPECT_EQ(themes, (std::vector<std::string>{"default", "panda", "dark"}));
    pugi::xml_document plain;
    ASSERT_TRUE(m_app.LoadXmlDocument(plain, UIRES.UIDEFGLOBAL.global_style));
    auto count = [](pugi::xml_node node) { return static_cast<size_t>(std::distance(node.begin(), node.end())); };
    // The expected count adds the plain style classes to those of the first style child, which is
    // the default theme. Matching it shows that the panda and dark themes added nothing, provided
    // no class names are shared between the two files.
    EXPECT_EQ(m_app.GetGlobalStylePool().GetCount(),
              count(plain.child("style")) + count(doc.child("themeStyle").child("style")));

    // Release clears every holder pointer, yet the named colours loaded earlier remain available.
    ReleaseUiDefinitions(holder);
    EXPECT_FALSE(holder.skin || holder.style || holder.color || holder.themeStyle || holder.string);
    EXPECT_EQ(*m_app.GetNamedColors().Find(L"font_nm"), L"#444444");  // the pools keep what was loaded
}

}  // namespace
}  // namespace SOUI
