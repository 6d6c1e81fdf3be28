#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/kit/SResProviderMemory.h"
#include "platform/win/WinMessages.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"
#include "tests/ui/kit/Scripted.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/ThemeStyle.h"

namespace SOUI {

// The test layouts (a tip box, a mask, a plain dialog, an owner window),
// kept as files so that they are read through a folder provider as the
// program reads its resources.
inline std::string UiKitTestData() { return TVC_UI_KIT_TEST_DATA; }

// The kit's test application (headless back end, resources in memory,
// debug lines collected) with the test layouts read through a folder
// provider, the mask's global style class and the named ids "btn_ok" = 1;
// an empty dialog stack; dp as the layout unit; the default theme.
class UiKitTest : public KitTest {
protected:
    UiKitTest() {
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(folder->Init(UiKitTestData()));
        m_app.AddResProvider(folder);
        m_app.InitXmlNamedID({{L"_name_start", 65535}, {L"btn_ok", 1}});
        m_app.GetGlobalStylePool().Set(L"gts_mask_bkgnd", {{L"colorbkgnd", L"#33333388"}});
        CDlgStackMgr::Instance()->Reset();
    }
    ~UiKitTest() override {
        CDlgStackMgr::Instance()->Reset();
        SetCurrentThemeName(L"default");
    }

    // Resources found before the test layouts.
    void AddOverridingResource(const std::wstring& type, const std::wstring& name, const std::string& bytes) {
        if (!m_overrides) {
            m_overrides = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
            m_app.AddResProvider(m_overrides);
        }
        m_overrides->Add(type, name, bytes);
    }

    // The icon skin "skin_tip_warn": a 32 x 32 amber disc with a white bar and dot.
    void AddWarningIconSkin() {
        AddResource(L"PNG", L"tip_warn", MakeTestPng(32, 32, [](int x, int y) {
                        const int dx = 2 * x - 31, dy = 2 * y - 31;
                        if (dx * dx + dy * dy > 31 * 31)
                            return 0x00000000u;
                        const bool bar = x >= 14 && x <= 17 && ((y >= 7 && y <= 19) || (y >= 22 && y <= 25));
                        return bar ? 0xFFFFFFFFu : 0xFFF5A623u;
                    }));
        pugi::xml_document doc;
        EXPECT_TRUE(
            doc.load_string(R"(<uidef><skin><imglist name="skin_tip_warn" src="PNG:tip_warn"/></skin></uidef>)"));
        EXPECT_TRUE(m_app.LoadUiDefinition(doc.document_element()));
    }

    SAutoRefPtr<SResProviderMemory> m_overrides;
};

}  // namespace SOUI
