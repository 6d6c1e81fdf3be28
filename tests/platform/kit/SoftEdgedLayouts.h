#pragma once

#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SResProviderMemory.h"

namespace SOUI {

// Windows edged like the program's main window, 200 x 120 and translucent: a blue body (#2040C0)
// filling the round box (corners of 4) of a soft shadow of 7 pixels of #0000001F, the skin
// "soft_edged_shadow". "LAYOUT:soft_edged_fixed" is one the user cannot size,
// "LAYOUT:soft_edged_sized" one the user sizes.
inline void AddSoftEdgedLayouts(SApplication& app, SResProviderMemory& resources) {
    const char* const layout = R"(<SOUI size="200,120" translucent="1" resizable="%s">
        <root skin="soft_edged_shadow" padding="7,7,7,7"><window pos="0,0,-0,-0" colorBkgnd="#2040C0"/></root></SOUI>)";
    for (const char* resizable : {"0", "1"}) {
        std::string text = layout;
        text.replace(text.find("%s"), 2, resizable);
        resources.Add(L"LAYOUT", resizable[0] == '1' ? L"soft_edged_sized" : L"soft_edged_fixed", text);
    }
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(R"(<uidef><skin><shadow name="soft_edged_shadow" size="7" radius="4"
        color="#0000001F" colorBkgnd="#FFFFFF"/></skin></uidef>)"));
    EXPECT_TRUE(app.LoadUiDefinition(doc.document_element()));
}

}  // namespace SOUI
