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

// The family a configuration made of `base` plus the file at path picks for "微软雅黑"; empty
// when it picks none. The configuration is destroyed.
std::string FamilyPickedWith(FcConfig* base, const std::string& path) {
    std::string found;
    if (base && FcConfigParseAndLoad(base, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) &&
        FcConfigBuildFonts(base)) {
        found = CFontFaceMap::MatchFamily(base, "微软雅黑");
    }
    if (base)
        FcConfigDestroy(base);
    return found;
}

TEST(CFontFaceMapTest, FileHoldsTheSameAliasForOtherReaders) {
    CTempFolder folder;
    const std::string path = folder.File("fonts.conf");
    ASSERT_TRUE(CFontFaceMap::WriteFontconfigFile(path));
    EXPECT_FALSE(CFontFaceMap::WriteFontconfigFile(folder.File("missing/fonts.conf")));
    EXPECT_FALSE(CFontFaceMap::WriteFontconfigFile(""));
    // A configuration of the system's files plus the written one maps the face
    // as ours does.
    EXPECT_EQ(FamilyPickedWith(FcInitLoadConfig(), path), CFontFaceMap::kCjkFamilies[0]);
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
        const std::string found = FamilyPickedWith(FcConfigCreate(), path);
        EXPECT_EQ(found == CFontFaceMap::kCjkFamilies[0], withSystem) << found;
    }
}

}  // namespace
}  // namespace SOUI
