#pragma once

#include <pugixml.hpp>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SResProviderFolder.h"
#include "tests/platform/kit/KitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {

// The application as the program sets it up from a resource folder: the
// kit's UI definition, the global skins, styles and colours, the global
// theme styles and the program's own controls; dp as the layout unit, the
// default theme, an empty dialog stack.
class ProgramFolderTest : public KitTest {
protected:
    explicit ProgramFolderTest(const char* folder) {
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        CDlgStackMgr::Instance()->Reset();
        RegisterUiKitControls(m_app);
        auto provider = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(provider->Init(folder));
        EXPECT_TRUE(m_app.AddResProvider(provider, L"UIDEF:XML_INIT"));
        pugi::xml_document globals;
        EXPECT_TRUE(globals.load_string(R"(<uidef><skin src="UIDEFGLOBAL:global_skin"/>
            <style src="UIDEFGLOBAL:global_style"/><color src="UIDEFGLOBAL:global_color"/></uidef>)"));
        EXPECT_TRUE(m_app.LoadUiDefinition(globals.document_element()));
        pugi::xml_document themes;
        EXPECT_TRUE(m_app.LoadXmlDocument(themes, L"UIDEFGLOBAL:global_theme_style"));
        EXPECT_EQ(LoadThemeStyle(themes.document_element(), nullptr), 0);
    }
    ~ProgramFolderTest() override { CDlgStackMgr::Instance()->Reset(); }
};

}  // namespace SOUI
