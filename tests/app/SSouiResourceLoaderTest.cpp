/*
 * Tests a loader that takes one resource kind and a "TYPE:NAME" name, looks the definition up
 * through a provider over a resource folder, and fills the application's pool for that kind. Each
 * case compares the style, skin, color and string pools before and after a load, and the log says
 * why a load failed. The provider is made on a loader's first load with the folder provider type
 * and reused afterwards.
 */
#include "app/SSouiResourceLoader.h"

#include <string>

#include "tests/app/AppResourceFixture.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

using Kind = SSouiResourceLoader::Kind;

// With a defaulted ==, a change to any one of the four counts counts as a difference.
struct PoolCounts {
    size_t styles, skins, colors, strings;
    bool operator==(const PoolCounts&) const = default;
};

class LoaderTest : public AppResourceTest {
protected:
    PoolCounts Counts() {
        return {m_app.GetGlobalStylePool().GetCount(), m_app.GetSkinPool().GetCount(),
                m_app.GetNamedColors().GetCount(), m_app.GetNamedStrings().GetCount()};
    }
    // An absent color comes back as "(none)", so the failure message shows that nothing was found.
    std::wstring Color(const std::wstring& name) {
        const std::wstring* v = m_app.GetNamedColors().Find(name);
        return v ? *v : L"(none)";
    }
    std::wstring StyleAttr(const std::wstring& cls, const std::wstring& attr) {
        return AttrOf(m_app.GetGlobalStylePool(), cls, attr);
    }
};

// A name must split at a single colon into two non-empty parts. "UIDEFGLOBAL:global_color:x" has
// two colons and ":global_color" an empty type, so both are rejected before any lookup. A
// definition that is found but has another root element, a color asked for as a skin, also fails,
// and the log names the expected root.
TEST_F(LoaderTest, NamesThatAreNotTypeColonNameOrMissingLoadNothing) {
    struct Row {
        Kind kind;
        const wchar_t* name;
        const wchar_t* logPart;
    };
    const Row rows[] = {
        {Kind::Color, L"UIDEFGLOBAL", L"not TYPE:NAME"},
        {Kind::Color, L"UIDEFGLOBAL:global_color:x", L"not TYPE:NAME"},
        {Kind::Color, L":global_color", L"not TYPE:NAME"},
        {Kind::Color, L"UIDEFGLOBAL:", L"not TYPE:NAME"},
        {Kind::Style, L"UIDEFGLOBAL:no_such_definition", L"missing resource"},
        {Kind::Skin, L"NOSUCHTYPE:global_skin", L"missing resource"},
        // Found, but of another kind: handing it on would load nothing.
        {Kind::Skin, L"UIDEFGLOBAL:global_color", L"no root element skin"},
        {Kind::Style, L"UIDEFGLOBAL:global_theme_style", L"no root element style"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.name, row.name + wcslen(row.name)));
        m_log.clear();
        // Taken before each row, so a rejected name shows up as any growth in any pool.
        const PoolCounts before = Counts();
        SSouiResourceLoader loader(row.kind);
        EXPECT_FALSE(loader.LoadResource(m_folder, row.name, SSouiResourceLoader::kProviderFolder));
        EXPECT_TRUE(Counts() == before);
        EXPECT_TRUE(LogContains(row.logPart)) << LogText();
    }
}

// Each loader fills only its own kind's pool. The skins are checked by name, the colors and style
// attributes by value, and the strings by name, with "title" checked for its text.
TEST_F(LoaderTest, EachKindFillsItsPool) {
    SSouiResourceLoader style(Kind::Style), theme(Kind::ThemeStyle), skin(Kind::Skin), color(Kind::Color),
        strings(Kind::String);
    constexpr int kFolder = SSouiResourceLoader::kProviderFolder;

    ASSERT_TRUE(color.LoadResource(m_folder, L"UIDEFGLOBAL:global_color", kFolder));
    EXPECT_EQ(Color(L"border"), L"#DDDDDD");
    EXPECT_EQ(Color(L"font_nm"), L"#444444");

    ASSERT_TRUE(skin.LoadResource(m_folder, L"UIDEFGLOBAL:global_skin", kFolder));
    for (const wchar_t* name : {L"skin_bkg_defalut", L"skin_btn_tipclose", L"skin_img_success", L"skin_btn_ok",
                                L"skin_img_fail", L"skin_btn_normal", L"gs_bg_round_shadow"}) {
        SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
        EXPECT_TRUE(m_app.GetSkinPool().HasSkin(name));
    }

    ASSERT_TRUE(style.LoadResource(m_folder, L"UIDEFGLOBAL:global_style", kFolder));
    EXPECT_EQ(StyleAttr(L"gcls_btn_ok", L"skin"), L"skin_btn_ok");

    ASSERT_TRUE(theme.LoadResource(m_folder, L"UIDEFGLOBAL:global_theme_style", kFolder));
    EXPECT_EQ(StyleAttr(L"gts_mask_bkgnd", L"colorbkgnd"), L"#33333388");

    ASSERT_TRUE(strings.LoadResource(m_folder, L"values:string", kFolder));
    for (const wchar_t* name : {L"title", L"title_child", L"title_tutorial"})
        EXPECT_NE(m_app.GetNamedStrings().Find(name), nullptr);
    EXPECT_EQ(*m_app.GetNamedStrings().Find(L"title"), L"Tarvo文字语音转换软件");
    // Loading images for the skins left no complaint.
    EXPECT_FALSE(LogContains(L"image")) << LogText();
}

// Both the type and the name are matched without regard to case, so "uidefglobal:GLOBAL_COLOR"
// finds global_color.
TEST_F(LoaderTest, TypeAndNameMatchWithoutCase) {
    SSouiResourceLoader color(Kind::Color);
    EXPECT_TRUE(color.LoadResource(m_folder, L"uidefglobal:GLOBAL_COLOR", SSouiResourceLoader::kProviderFolder));
    EXPECT_EQ(Color(L"border"), L"#DDDDDD");
}

// A load that fails on its name still leaves the provider in place, and the application then
// already resolves UIDEFGLOBAL/global_color. The next load on the same loader succeeds through
// that provider.
TEST_F(LoaderTest, TheFirstLoadAddsOneProviderThatLaterLoadsReuse) {
    SSouiResourceLoader color(Kind::Color);
    EXPECT_FALSE(color.HasProvider());
    EXPECT_FALSE(color.LoadResource(m_folder, L"no colon", SSouiResourceLoader::kProviderFolder));
    // The provider is made before the name is examined, as on every first load.
    EXPECT_TRUE(color.HasProvider());
    EXPECT_TRUE(m_app.HasResource(L"UIDEFGLOBAL", L"global_color"));
    EXPECT_TRUE(color.LoadResource(m_folder, L"UIDEFGLOBAL:global_color", SSouiResourceLoader::kProviderFolder));
}

// Provider type 7 is not one the loader knows. It creates no provider, loads nothing and logs the
// type it was given.
TEST_F(LoaderTest, UnknownProviderTypeLoadsNothing) {
    SSouiResourceLoader color(Kind::Color);
    EXPECT_FALSE(color.LoadResource(m_folder, L"UIDEFGLOBAL:global_color", 7));
    EXPECT_FALSE(color.HasProvider());
    EXPECT_EQ(m_app.GetNamedColors().GetCount(), 0u);
    EXPECT_TRUE(LogContains(L"provider type 7"));
}

// The closing tag lacks its '>', so the file does not parse. The load fails without adding a
// color, and the debug line names the resource as TYPE:NAME.
TEST_F(LoaderTest, MalformedDefinitionFailsWithADebugLineAndLoadsNothing) {
    CTempFolder temp;
    std::filesystem::create_directories(std::filesystem::path(temp.Path()) / "UIDEFGLOBAL");
    ASSERT_TRUE(temp.WriteFile("UIDEFGLOBAL/global_color.xml", "<color><border value=\"#DDDDDD\"></color"));
    SSouiResourceLoader color(Kind::Color);
    EXPECT_FALSE(color.LoadResource(temp.Path(), L"UIDEFGLOBAL:global_color", SSouiResourceLoader::kProviderFolder));
    EXPECT_EQ(m_app.GetNamedColors().GetCount(), 0u);
    EXPECT_TRUE(LogContains(L"malformed resource UIDEFGLOBAL:global_color")) << LogText();
}

}  // namespace
}  // namespace SOUI
