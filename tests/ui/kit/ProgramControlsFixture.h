#pragma once

#include <string>

#include <pugixml.hpp>

#include "tests/platform/kit/controls/ControlTestFixture.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {

// A control test with the program's own controls registered and solid
// image skins made to measure.
class ProgramControlTest : public ControlTest {
protected:
    ProgramControlTest() { RegisterUiKitControls(m_app); }

    // An image skin `name` of w x h pixels in one colour (ARGB).
    void AddSolidSkin(const std::wstring& name, int w, int h, uint32_t argb) {
        AddResource(L"PNG", name, MakeSolidPng(w, h, argb));
        pugi::xml_document doc;
        const std::string narrow(name.begin(), name.end());  // ASCII names
        const std::string xml =
            "<uidef><skin><imglist name=\"" + narrow + "\" src=\"PNG:" + narrow + "\"/></skin></uidef>";
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        EXPECT_TRUE(m_app.LoadUiDefinition(doc.document_element()));
    }
};

}  // namespace SOUI
