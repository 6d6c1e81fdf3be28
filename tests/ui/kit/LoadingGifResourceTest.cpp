/*
 * Built only when TVC_UI_KIT_PROGRAM_RESOURCES is defined. The fixture loads the program's
 * resource folder and the skin list at values:skin_gif. The test checks that the loading marks
 * become SSkinAni skins with the expected frame count, first-frame delay and frame size, and that
 * two frames of the animated one differ.
 */
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include <pugixml.hpp>

#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "ui/kit/SSkinAni.h"

namespace SOUI {
namespace {

class LoadingGifResourceTest : public ProgramFolderTest {
protected:
    // The constructor uses EXPECT rather than ASSERT, so a failed load is reported and the test
    // still runs and fails on the missing skins.
    LoadingGifResourceTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(R"(<uidef><skin src="values:skin_gif"/></uidef>)"));
        EXPECT_TRUE(m_app.LoadUiDefinition(doc.document_element()));
    }
};

TEST_F(LoadingGifResourceTest, BusyMarksAreAnimatedAndStillGifSkins) {
    // skin.gif.loading has 8 frames of 48 x 48 with a first delay of 10 hundredths; the dotted
    // mark is a single still 36 x 12 frame, reported with delay -1.
    struct Row {
        const wchar_t* skin;
        int frames;
        int delay;  // of frame 0, hundredths; -1 still
        CSize size;
    } rows[] = {{L"skin.gif.loading", 8, 10, {48, 48}}, {L"gs_gif_loading_dotted_v3", 1, -1, {36, 12}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.skin, r.skin + wcslen(r.skin)));
        SkinPtr skin = m_app.GetSkinPool().GetSkin(r.skin);
        auto* ani = dynamic_cast<SSkinAni*>(skin.get());
        ASSERT_TRUE(ani);
        EXPECT_EQ(ani->GetFrameCount(), r.frames);
        EXPECT_EQ(ani->GetFrameDelay(0), r.delay);
        EXPECT_EQ(ani->GetFrameSize(), r.size);
    }
    // The head of the ring moves: frames 0 and 1 differ.
    SkinPtr loading = m_app.GetSkinPool().GetSkin(L"skin.gif.loading");
    auto* ani = dynamic_cast<SSkinAni*>(loading.get());
    ASSERT_TRUE(ani);
    BitmapPtr first = ani->GetFrameBitmap(0), second = ani->GetFrameBitmap(1);
    ASSERT_TRUE(first && second);
    bool differ = false;
    // Both loops stop at the first pixel that differs.
    for (int y = 0; y < 48 && !differ; ++y)
        for (int x = 0; x < 48 && !differ; ++x)
            differ = first->GetPixel(x, y) != second->GetPixel(x, y);
    EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace SOUI

#endif
