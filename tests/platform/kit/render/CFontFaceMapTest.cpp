#include "platform/kit/render/CFontFaceMap.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

TEST(CFontFaceMapTest, DesignFacesResolveToTheInstalledCjkFace) {
    for (const wchar_t* face : {L"微软雅黑", L"Microsoft YaHei", L"microsoft yahei", L"宋体", L"Segoe UI", L""}) {
        SCOPED_TRACE(std::wstring(face).size());
        EXPECT_EQ(CFontFaceMap::ResolveFamily(face), CFontFaceMap::kCjkFamilies[0]);
    }
    EXPECT_TRUE(CFontFaceMap::IsMappedFace(L"MICROSOFT YAHEI"));
    EXPECT_TRUE(CFontFaceMap::IsMappedFace(L"微软雅黑"));
    EXPECT_FALSE(CFontFaceMap::IsMappedFace(L"Noto Sans CJK SC"));
    EXPECT_EQ(CFontFaceMap::FamilyFor(L""), "微软雅黑");
}

TEST(CFontFaceMapTest, FileHoldsTheSameAliasForOtherReaders) {
    CTempFolder folder;
    const std::string path = folder.File("fonts.conf");
    ASSERT_TRUE(CFontFaceMap::WriteFontconfigFile(path));
    EXPECT_FALSE(CFontFaceMap::WriteFontconfigFile(folder.File("missing/fonts.conf")));
    EXPECT_FALSE(CFontFaceMap::WriteFontconfigFile(""));
    // A configuration of the system's files plus the written one maps the face
    // as ours does.
    FcConfig* config = FcInitLoadConfig();
    ASSERT_TRUE(config);
    ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("微软雅黑"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    ASSERT_TRUE(match);
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), CFontFaceMap::kCjkFamilies[0]);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

TEST(CFontFaceMapTest, FileWithTheSystemConfigurationIsAWholeConfiguration) {
    // The web views' processes get the file as their only configuration (FONTCONFIG_FILE): with
    // the system's file included it finds the installed fonts and maps the face; alone it has
    // no fonts to match.
    FcChar8* systemName = FcConfigFilename(nullptr);
    ASSERT_TRUE(systemName);
    const std::string system(reinterpret_cast<const char*>(systemName));
    FcStrFree(systemName);
    CTempFolder folder;
    for (const bool withSystem : {true, false}) {
        SCOPED_TRACE(withSystem);
        const std::string path = folder.File(withSystem ? "whole.conf" : "alias.conf");
        ASSERT_TRUE(CFontFaceMap::WriteFontconfigFile(path, withSystem ? system : std::string()));
        FcConfig* config = FcConfigCreate();
        ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue));
        ASSERT_TRUE(FcConfigBuildFonts(config));
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("微软雅黑"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* family = nullptr;
        const std::string found = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
                                      ? reinterpret_cast<const char*>(family)
                                      : "";
        EXPECT_EQ(found == CFontFaceMap::kCjkFamilies[0], withSystem) << found;
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
}

}  // namespace
}  // namespace SOUI
