// The edit's right-click menu ("SMENUEX:menu_empty", and its twin "LAYOUTGLOBAL:menu_empty")
// as the program's resources give it: a dark menu with the accent red on the row under the
// pointer, 30 units a row, 95 at most wide, and text that reads on its background.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "app/UiDefinitions.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/controls/SMenu.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRenderTarget.h"
#include "tests/app/AppResourceFixture.h"

namespace SOUI {
namespace {

// The relative luminance of a colour (sRGB), as contrast ratios are reckoned.
double Luminance(CColor c) {
    auto linear = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.Red()) + 0.7152 * linear(c.Green()) + 0.0722 * linear(c.Blue());
}

double Contrast(CColor a, CColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class EditMenuResourceTest : public AppResourceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallProgramResources(m_app, m_folder)) << LogText();
        ASSERT_TRUE(LoadUiDefinitions(m_definitions, m_folder, L"default")) << LogText();
    }
    void TearDown() override { ReleaseUiDefinitions(m_definitions); }

    // The colour a skin paints in the middle of a row in that state.
    CColor SkinColour(const std::wstring& skin, int state) {
        SkinPtr found = m_app.GetSkinPool().GetSkin(skin, 100);
        EXPECT_TRUE(found) << std::string(skin.begin(), skin.end());
        if (!found)
            return CColor();
        BitmapPtr row = CKitBitmap::Create(95, 30);
        found->Draw(CRenderTarget::CreateForBitmap(row).get(), CRect(0, 0, 95, 30), state);
        return CColor::FromArgb(row->GetPixel(47, 15));
    }

    SUiDefinitions m_definitions;
};

TEST_F(EditMenuResourceTest, TheMenuHasTheValuesItIsDescribedWithAndReads) {
    for (const wchar_t* name : {L"SMENUEX:menu_empty", L"LAYOUTGLOBAL:menu_empty"}) {
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        m_log.clear();
        SMenu menu;
        ASSERT_TRUE(menu.LoadMenu(name));
        EXPECT_FALSE(LogContains(L"rejected")) << LogText();
        EXPECT_EQ(menu.GetMenuItemCount(), 0);
        const SMenuStyle& style = menu.GetStyle();
        EXPECT_EQ(style.itemSkin, L"gs_menu");
        EXPECT_EQ(style.frameSkin, L"");  // the menu's own background colour shows
        EXPECT_EQ(style.colorBkgnd, CColor(0x33, 0x33, 0x33));
        EXPECT_EQ(style.colorTextSel, CColor(0xDD, 0x24, 0x21));
        EXPECT_EQ(style.itemHeight.ToPixels(100), 30);
        EXPECT_EQ(style.iconMargin.ToPixels(100), 4);
        EXPECT_EQ(style.textMargin.ToPixels(100), 8);
        EXPECT_EQ(style.maxWidth.ToPixels(100), 95);
        EXPECT_TRUE(style.fontSet);
        EXPECT_EQ(style.font.size, 14);
        EXPECT_EQ(style.itemHeight.ToPixels(150), 45);
        EXPECT_EQ(style.maxWidth.ToPixels(150), ScaleValue(95, 150));

        // Readable: the text on the dark rows as body text must be, the accent on the row under
        // the pointer as large text, and a greyed item still legible yet dimmer than the rest.
        const CColor hot = SkinColour(style.itemSkin, 1);
        EXPECT_GE(Contrast(style.colorText, style.colorBkgnd), 4.5);
        EXPECT_GE(Contrast(style.colorTextSel, hot), 3.0);
        EXPECT_GE(Contrast(style.colorTextGray, style.colorBkgnd), 3.0);
        EXPECT_LT(Contrast(style.colorTextGray, style.colorBkgnd), Contrast(style.colorText, style.colorBkgnd));
        // The rows not under the pointer show the menu's background.
        EXPECT_EQ(SkinColour(style.itemSkin, 0).Alpha(), 0);
    }
}

}  // namespace
}  // namespace SOUI
