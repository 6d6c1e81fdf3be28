// The process's default font configuration after the program's start has set it.
#include "app/ProcessFontConfig.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "platform/kit/render/CFontFaceMap.h"

namespace {

// The family fontconfig's current configuration picks for the face.
std::string FamilyPickedByDefault(const char* face) { return SOUI::CFontFaceMap::MatchFamily(nullptr, face); }

TEST(ProcessFontConfigTest, GtkAndTheKitShareTheKitsConfiguration) {
    ASSERT_TRUE(UseKitFontConfigForProcess());
    EXPECT_EQ(FcConfigGetCurrent(), SOUI::CFontFaceMap::GetConfig());
    // What fontconfig's default users (GTK, Pango's default font map, cairo) see maps the
    // Windows faces as the kit does.
    for (const char* face : {"微软雅黑", "Segoe UI", "宋体"}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(FamilyPickedByDefault(face), SOUI::CFontFaceMap::kCjkFamilies[0]);
    }
    PangoFontMap* gtkFonts = pango_cairo_font_map_get_default();
    PangoFontDescription* description = pango_font_description_from_string("微软雅黑 14");
    PangoContext* context = pango_font_map_create_context(gtkFonts);
    PangoFont* font = pango_font_map_load_font(gtkFonts, context, description);
    ASSERT_TRUE(font);
    PangoFontDescription* loaded = pango_font_describe(font);
    EXPECT_EQ(std::string(pango_font_description_get_family(loaded)), SOUI::CFontFaceMap::kCjkFamilies[0]);
    pango_font_description_free(loaded);
    g_object_unref(font);
    g_object_unref(context);
    pango_font_description_free(description);
}

}  // namespace
