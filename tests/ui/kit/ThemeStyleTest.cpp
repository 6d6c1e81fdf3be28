/*
 * Tests how a themeStyle element is loaded for the current theme name, which is "default" at the
 * start. LoadThemeStyle takes the first style child whose theme attribute matches the name
 * exactly, and fills the pool it is given, or the app's global pool when given none. A window
 * whose layout holds a matching themeStyle pushes its own pool onto the app's stack, which
 * resolves its classes before the global pool and is popped again when the window goes.
 */
#include <pugixml.hpp>

#include "platform/kit/SStylePool.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

// The colour the pool's class "cls" gives, or "" when the pool lacks it.
std::wstring ColourOf(const SStylePool& pool) {
    // The key is looked up as "colortext" although the markup writes colorText, since the pool's
    // names come out lower case.
    if (const SStyleAttrs* attrs = pool.Find(L"cls"))
        for (const auto& [name, value] : *attrs)
            if (name == L"colortext")
                return value;
    return L"";
}

class ThemeStyleTest : public UiKitTest {};

TEST_F(ThemeStyleTest, TheFirstStyleOfTheCurrentThemeIsLoaded) {
    EXPECT_EQ(GetCurrentThemeName(), L"default");
    struct Row {
        const char* name;
        const char* xml;
        int result;
        std::wstring colour;
    } rows[] = {
        {"default among three", R"(<themeStyle>
            <style theme="panda"><class name="cls" colorText="#111111"/></style>
            <style theme="default"><class name="cls" colorText="#222222"/></style>
            <style theme="dark"><class name="cls" colorText="#333333"/></style></themeStyle>)",
         0, L"#222222"},
        {"two for the theme: the first", R"(<themeStyle>
            <style theme="default"><class name="cls" colorText="#444444"/></style>
            <style theme="default"><class name="cls" colorText="#555555"/></style></themeStyle>)",
         0, L"#444444"},
        {"case differs: no match", R"(<themeStyle>
            <style theme="Default"><class name="cls" colorText="#666666"/></style></themeStyle>)",
         0, L""},
        {"no theme attribute: no match", R"(<themeStyle>
            <style><class name="cls" colorText="#777777"/></style></themeStyle>)",
         0, L""},
        {"empty element", R"(<themeStyle/>)", -1, L""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(r.xml));
        SStylePool pool;
        // A themeStyle with no match still returns 0 and loads nothing; only the empty element and
        // the null node return -1.
        EXPECT_EQ(LoadThemeStyle(doc.document_element(), &pool), r.result);
        EXPECT_EQ(ColourOf(pool), r.colour);
    }
    EXPECT_EQ(LoadThemeStyle(pugi::xml_node(), nullptr), -1);
}

TEST_F(ThemeStyleTest, WithoutAPoolTheGlobalPoolIsFilled) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<themeStyle><style theme="dark"><class name="cls" colorText="#010101"/></style>
        <style theme="default"><class name="cls" colorText="#020202"/></style></themeStyle>)"));
    EXPECT_EQ(LoadThemeStyle(doc.document_element(), nullptr), 0);
    EXPECT_EQ(ColourOf(m_app.GetGlobalStylePool()), L"#020202");
    // The same document loaded again under "dark" picks the other style and overwrites the class
    // in the global pool.
    SetCurrentThemeName(L"dark");
    EXPECT_EQ(LoadThemeStyle(doc.document_element(), nullptr), 0);
    EXPECT_EQ(ColourOf(m_app.GetGlobalStylePool()), L"#010101");
}

TEST_F(ThemeStyleTest, AWindowsThemeClassesResolveFirstWhileItLives) {
    m_app.GetGlobalStylePool().Set(L"cls_line", {{L"colortext", L"#000000"}, {L"text", L"global"}});
    AddResource(L"LAYOUT", L"themed", R"(<SOUI size="100,50"><themeStyle>
        <style theme="default"><class name="cls_line" text="themed"/></style></themeStyle>
        <root><window name="line" class="cls_line"/></root></SOUI>)");
    AddResource(L"LAYOUT", L"unthemed", R"(<SOUI size="100,50"><themeStyle>
        <style theme="panda"><class name="cls_line" text="panda"/></style></themeStyle>
        <root><window name="line" class="cls_line"/></root></SOUI>)");
    // The stack size is compared to show that the themed window pushes exactly one pool and that
    // its destruction pops it.
    const size_t stackBefore = m_app.GetStylePoolStackSize();
    {
        SDlgBaseWnd wnd(L"LAYOUT:themed");
        ASSERT_NE(wnd.Create(), nullptr);
        EXPECT_EQ(wnd.FindChildByName(L"line")->GetWindowText(true), L"themed");
        EXPECT_EQ(m_app.GetStylePoolStackSize(), stackBefore + 1);
    }
    EXPECT_EQ(m_app.GetStylePoolStackSize(), stackBefore);
    // This layout has only a "panda" style, so no pool is pushed and cls_line takes the global
    // class's text.
    SDlgBaseWnd wnd(L"LAYOUT:unthemed");  // no child for the current theme: the global class
    ASSERT_NE(wnd.Create(), nullptr);
    EXPECT_EQ(wnd.FindChildByName(L"line")->GetWindowText(true), L"global");
    EXPECT_EQ(m_app.GetStylePoolStackSize(), stackBefore);
}

}  // namespace
}  // namespace SOUI
