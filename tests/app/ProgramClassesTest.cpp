/*
 * Checks RegisterProgramClasses in both of its forms. With callbacks, it reports each class and
 * the web-view start in a fixed order. On an application, it adds the program's window and skin
 * classes to the factory and calls the start callback once. The second test compares the factory's
 * names with those of a bare application on the same headless backend, then makes an object of
 * each class.
 */
#include "app/ProgramClasses.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SObject.h"
#include "platform/kit/SObjectFactory.h"

namespace SOUI {
namespace {

// Lowers each character with towlower, so names compare without regard to case; the factory's name
// lists are compared with names lowered here.
std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

TEST(ProgramClassesTest, TheClassesComeInTheirOrderWithTheWebViewsStartedBeforeTheBrowser) {
    std::vector<std::wstring> order;
    RegisterProgramClasses(
        [&order](const SProgramClass& cls) {
            order.push_back(std::wstring(cls.name) + (cls.type == ObjType_Skin ? L" (skin)" : L""));
        },
        [&order] { order.push_back(L"(web views start)"); });

    const std::vector<std::wstring> expected = {
        L"mclistviewex", L"header2",         L"ctrlheader",    L"part",
        L"captionex",    L"iconex",          L"listviewexhor", L"(web views start)",
        L"wkeWebkit",    L"shellnotifyicon", L"imgex",         L"comboboxEx",
        L"listboxEx",    L"gifplayer",       L"gif (skin)",    L"switchcontrol",
        L"chatedit",     L"edit2",           L"starsrating",   L"editex"};
    EXPECT_EQ(order, expected);
}

TEST(ProgramClassesTest, TheApplicationGainsExactlyTheProgramsClassesAndTheLabel) {
    SHeadlessBackend backend;
    std::vector<std::wstring> kitWindows, kitSkins;
    {
        // Lives in its own scope, so it is gone before app is made; its names are the kit's own
        // classes, the baseline for what registration adds.
        SApplication bare(&backend, L"ProgramClassesTestHost");
        kitWindows = bare.GetFactory().GetNames(ObjType_Window);
        kitSkins = bare.GetFactory().GetNames(ObjType_Skin);
    }
    SApplication app(&backend, L"ProgramClassesTestHost");
    int webViewStarts = 0;
    RegisterProgramClasses(app, [&webViewStarts] { ++webViewStarts; });
    SetThreadBackend(nullptr);
    EXPECT_EQ(webViewStarts, 1);

    // set_difference needs both lists sorted, so this relies on GetNames returning sorted names.
    // The result is what after has and before lacks.
    auto added = [](const std::vector<std::wstring>& before, const std::vector<std::wstring>& after) {
        std::vector<std::wstring> out;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(out));
        return out;
    };
    // Registration adds ellipsistext although GetProgramClasses does not list it, so it is seeded
    // here before the sort.
    std::vector<std::wstring> expectedWindows = {L"ellipsistext"};
    std::vector<std::wstring> expectedSkins;
    for (const SProgramClass& cls : GetProgramClasses())
        (cls.type == ObjType_Skin ? expectedSkins : expectedWindows).push_back(Lower(cls.name));
    std::sort(expectedWindows.begin(), expectedWindows.end());
    // Matches the 19 class entries in the first test's order, which has 20 entries counting the
    // web-view marker.
    EXPECT_EQ(GetProgramClasses().size(), 19u);
    EXPECT_EQ(added(kitWindows, app.GetFactory().GetNames(ObjType_Window)), expectedWindows);
    EXPECT_EQ(added(kitSkins, app.GetFactory().GetNames(ObjType_Skin)), expectedSkins);

    // Every class makes an object of its own name; the animated skins' base is no skin class.
    for (const SProgramClass& cls : GetProgramClasses()) {
        SCOPED_TRACE(std::string(cls.name.begin(), cls.name.end()));
        // Created by its registered name and type; each object is released again so none outlives
        // app.
        SObject* object = app.CreateObject(cls.name, cls.type);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(Lower(object->GetObjectClass()), Lower(cls.name));
        object->Release();
    }
    EXPECT_FALSE(app.GetFactory().HasClass(L"skinani", ObjType_Skin));
}

}  // namespace
}  // namespace SOUI
