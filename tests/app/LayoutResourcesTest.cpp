#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ui/kit/ThemeStyle.h"
#include "app/ProgramClasses.h"
#include "app/UiDefinitions.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SMenu.h"
#include "platform/kit/controls/SScrollView.h"
#include "platform/kit/render/CKitBitmap.h"
#include "resources/NamedIds.h"
#include "resources/UiResIndex.h"
#include "tests/app/AppResourceFixture.h"
#include "tests/platform/kit/SScriptedDialog.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

// Takes every attribute, so that only the layout's windows are checked; the
// entries of a list control ("items", "liststyle") and its item "template" are
// its data, not windows.
class SProgramClassStandIn : public SWindow {
protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override {
        const HRESULT hr = SWindow::OnAttribute(name, value, loading);
        return hr == E_FAIL ? S_FALSE : hr;
    }
    void OnInitFinished(pugi::xml_node node) override {
        pugi::xml_document windows;
        pugi::xml_node root = windows.append_child("root");
        for (pugi::xml_node child : node.children())
            if (std::string(child.name()) != "items" && std::string(child.name()) != "liststyle" &&
                std::string(child.name()) != "template")
                root.append_copy(child);
        CreateChildren(root);
    }
};

// A host that applies its layout's theme styles before building, as the
// program's window bases do.
class SThemedHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    ~SThemedHost() override {
        if (m_pushed)
            SApplication::getSingleton().RemoveStylePool(m_pool.get());
    }
    bool InitFromXml(pugi::xml_node root) override {
        m_pool->Clear();
        LoadThemeStyle(root.child("themeStyle"), m_pool.get());
        if (!m_pool->IsEmpty() && !m_pushed) {
            SApplication::getSingleton().PushStylePool(m_pool);
            m_pushed = true;
        }
        return SHostWnd::InitFromXml(root);
    }

private:
    SAutoRefPtr<SStylePool> m_pool = SAutoRefPtr<SStylePool>::Adopt(new SStylePool());
    bool m_pushed = false;
};

class LayoutResourcesTest : public AppResourceTest {
protected:
    void SetUp() override {
        // The program's window classes as stand-ins, its skin classes as they are, all before the
        // resources that use them, as start-up registers them.
        for (const SProgramClass& cls : GetProgramClasses()) {
            if (cls.type == ObjType_Window)
                m_app.GetFactory().Register(cls.name, ObjType_Window, [] { return new SProgramClassStandIn(); });
            else
                m_app.GetFactory().Register(cls.name, cls.type, cls.create);
        }
        ASSERT_TRUE(InstallProgramResources(m_app, m_folder)) << LogText();
        ASSERT_TRUE(LoadUiDefinitions(m_definitions, m_folder, L"default")) << LogText();
        ASSERT_TRUE(m_log.empty()) << LogText();
    }
    void TearDown() override { ReleaseUiDefinitions(m_definitions); }

    // The windows and pages among the layouts (a shared menu is a layout too, but no window).
    std::vector<std::wstring> Layouts() const {
        std::vector<std::wstring> layouts;
        for (size_t i = 0; i < kUiResCount; ++i) {
            const std::wstring name = kUiResNames[i];
            if ((name.rfind(L"LAYOUT:", 0) == 0 || name.rfind(L"LAYOUTGLOBAL:", 0) == 0) && RootOf(name) != "menu")
                layouts.push_back(name);
        }
        return layouts;
    }
    std::string RootOf(const std::wstring& resource) const {
        pugi::xml_document doc;
        return m_app.LoadXmlDocument(doc, resource) ? doc.document_element().name() : "";
    }

    SUiDefinitions m_definitions;
};

TEST_F(LayoutResourcesTest, UiDefinitionSetsTheDefaultFontAndClassDefaults) {
    EXPECT_EQ(m_app.GetDefaultFont().face, L"微软雅黑");
    EXPECT_EQ(m_app.GetDefaultFont().size, 14);
    for (const wchar_t* cls :
         {L"text", L"button", L"mclistviewex", L"window", L"combobox", L"check", L"sliderbar", L"div"}) {
        SCOPED_TRACE(testing::Message() << std::string(cls, cls + wcslen(cls)));
        EXPECT_NE(m_app.FindClassDefaults(cls), nullptr);
    }
    EXPECT_EQ(m_app.Name2ID(L"btn_ok"), 1);
    EXPECT_EQ(m_app.Name2ID(L"bg_mask"), R::id.bg_mask);
    for (const wchar_t* skin : {L"sys_border", L"sys_checkbox", L"sys_radio", L"sys_scrollbar", L"sys_slider_thumb",
                                L"sys_spin_up", L"sys_spin_down"})
        EXPECT_TRUE(m_app.GetSkinPool().HasSkin(skin));
}

TEST_F(LayoutResourcesTest, EveryLayoutBuildsHeadlessWithoutAComplaint) {
    const std::vector<std::wstring> layouts = Layouts();
    ASSERT_FALSE(layouts.empty());
    for (const std::wstring& layout : layouts) {
        SCOPED_TRACE(testing::Message() << std::string(layout.begin(), layout.end()));
        m_log.clear();
        SThemedHost host(layout);
        EXPECT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOW);
        host.Paint();
        EXPECT_TRUE(m_log.empty()) << LogText();
    }
}

// Every entry of the index is a resource of the folder that loads as what
// its type holds: XML documents, decodable images, an animation.
TEST_F(LayoutResourcesTest, EveryIndexEntryResolvesAndLoads) {
    const std::vector<std::wstring> xmlTypes = {L"UIDEF", L"LAYOUT",      L"SMENUEX",    L"values",
                                                L"XML",   L"UIDEFGLOBAL", L"LANGGLOBAL", L"LAYOUTGLOBAL"};
    const std::vector<std::wstring> imageTypes = {L"PNG", L"PNGTIP", L"ICON", L"PNGGLOBAL", L"PNGSYSTEM"};
    size_t systemImages = 0;
    for (size_t i = 0; i < kUiResCount; ++i) {
        const std::wstring entry = kUiResNames[i];
        SCOPED_TRACE(testing::Message() << std::string(entry.begin(), entry.end()));
        const auto typeName = SApplication::SplitResName(entry);
        ASSERT_TRUE(typeName);
        const auto& [type, name] = *typeName;
        EXPECT_TRUE(m_app.HasResource(type, name));
        m_log.clear();
        if (std::find(xmlTypes.begin(), xmlTypes.end(), type) != xmlTypes.end()) {
            pugi::xml_document doc;
            EXPECT_TRUE(m_app.LoadXmlDocument(doc, type, name)) << LogText();
            if (doc.child("menu")) {
                SMenu menu;
                EXPECT_TRUE(menu.LoadMenu(entry)) << LogText();
            }
        } else if (std::find(imageTypes.begin(), imageTypes.end(), type) != imageTypes.end()) {
            EXPECT_NE(m_app.LoadImage(entry), nullptr) << LogText();
            systemImages += type == L"PNGSYSTEM";
        } else {
            ASSERT_EQ(type, L"gif");
            const std::optional<std::string> bytes = m_app.LoadRawBuffer(type, name);
            ASSERT_TRUE(bytes);
            EXPECT_EQ(bytes->rfind("GIF8", 0), 0u);
        }
    }
    EXPECT_EQ(systemImages, 34u);
}

// The resources the index must list, those no window of the program opens included.
TEST_F(LayoutResourcesTest, TheIndexListsEveryRequiredResource) {
    const std::vector<std::wstring> required = {
        UIRES.LAYOUT.XML_TRYLISTEN,
        UIRES.LAYOUTGLOBAL.XML_ABOUTUS,
        UIRES.LAYOUTGLOBAL.XML_WKEDLG,
        UIRES.LAYOUTGLOBAL.XML_WKEDLG_v3,
        UIRES.LAYOUTGLOBAL.part_main_caption_ovs,
        UIRES.LAYOUTGLOBAL.part_main_bottom_ovs,
        UIRES.LAYOUTGLOBAL.menu_empty,
        UIRES.LAYOUTGLOBAL.menu_caption_ovs,
        UIRES.LAYOUTGLOBAL.XML_DLG_ADV,
        UIRES.SMENUEX.menu_tray,
        UIRES.SMENUEX.menu_empty,
        UIRES.LANGGLOBAL.en,
        UIRES.XML.SYS_XML_EDITMENU,
        UIRES.XML.SYS_XML_MSGBOX,
        UIRES.PNGSYSTEM.SYS_BORDER,
        UIRES.PNGSYSTEM.SYS_SPIN_UP,
    };
    for (const std::wstring& entry : required) {
        SCOPED_TRACE(testing::Message() << std::string(entry.begin(), entry.end()));
        EXPECT_TRUE(std::find(kUiResNames, kUiResNames + kUiResCount, entry) != kUiResNames + kUiResCount);
    }
    // The system edit menu carries the edit's own commands.
    SMenu edit;
    ASSERT_TRUE(edit.LoadMenu(UIRES.XML.SYS_XML_EDITMENU));
    std::vector<std::wstring> items;
    for (int i = 0; i < edit.GetMenuItemCount(); ++i)
        if (!edit.GetItem(i)->separator)
            items.push_back(std::to_wstring(edit.GetItem(i)->id) + edit.GetItem(i)->text);
    EXPECT_EQ(items, (std::vector<std::wstring>{L"1剪切", L"2复制", L"3粘贴", L"4删除", L"5全选"}));
    // The English table answers the program's texts.
    pugi::xml_document language;
    ASSERT_TRUE(m_app.LoadXmlDocument(language, UIRES.LANGGLOBAL.en));
    EXPECT_GT(std::distance(language.child("language").children("string").begin(),
                            language.child("language").children("string").end()),
              100);
}

// Every theme of a theme-style element defines the same classes, so that no
// class goes missing whichever theme is current.
TEST_F(LayoutResourcesTest, EveryThemeDefinesTheSameClasses) {
    std::vector<std::wstring> names = Layouts();
    names.push_back(UIRES.UIDEFGLOBAL.global_theme_style);
    int elements = 0;
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()));
        pugi::xml_document doc;
        ASSERT_TRUE(m_app.LoadXmlDocument(doc, name));
        pugi::xml_node themes = std::string(doc.document_element().name()) == "themeStyle"
                                    ? doc.document_element()
                                    : doc.document_element().child("themeStyle");
        if (!themes)
            continue;
        ++elements;
        std::vector<std::string> seenThemes;
        std::vector<std::string> first;
        for (pugi::xml_node style : themes.children("style")) {
            seenThemes.push_back(style.attribute("theme").value());
            std::vector<std::string> classes;
            for (pugi::xml_node cls : style.children())
                classes.push_back(cls.attribute("name").value());
            std::sort(classes.begin(), classes.end());
            if (first.empty())
                first = classes;
            EXPECT_EQ(classes, first) << "theme " << seenThemes.back();
        }
        EXPECT_EQ(seenThemes, (std::vector<std::string>{"default", "panda", "dark"}));
    }
    EXPECT_GE(elements, 2);  // at least the global theme styles and the tip box's
}

// The mask window is dimmed to its edges: the mask over an owner keeps what the owner's picture
// covers (SDlgMaskWnd), its soft edges included.
TEST_F(LayoutResourcesTest, MaskLayoutIsAFullSizeMaskWindow) {
    SThemedHost host(UIRES.LAYOUTGLOBAL.dlg_mask);
    ASSERT_NE(host.Create(nullptr, 0, 0, 214, 114), nullptr);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    SWindow* mask = host.FindChildByName(R::name.bg_mask);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetID(), R::id.bg_mask);
    EXPECT_EQ(mask->GetWindowRect(), CRect(0, 0, 214, 114));
    host.Paint();
    BitmapPtr shot = m_backend.Capture(host.GetHwnd());
    ASSERT_TRUE(shot);
    for (const CPoint pt : {CPoint(100, 50), CPoint(3, 3), CPoint(0, 0), CPoint(213, 113)}) {
        SCOPED_TRACE(testing::Message() << pt.x << "," << pt.y);
        EXPECT_EQ(shot->GetPixel(pt.x, pt.y) >> 24, 0x88u);  // #33333388
    }
}

TEST_F(LayoutResourcesTest, MissingOrMalformedLayoutFailsWithADebugLine) {
    CTempFolder temp;
    std::filesystem::create_directories(std::filesystem::path(temp.Path()) / "LAYOUT");
    ASSERT_TRUE(temp.WriteFile("LAYOUT/broken.xml", "<SOUI><root><window name=\"a\"></root>"));
    auto provider = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
    ASSERT_TRUE(provider->Init(temp.Path()));
    m_app.AddResProvider(provider);
    struct Row {
        const wchar_t* layout;
        const wchar_t* logPart;
    };
    const Row rows[] = {{L"LAYOUT:no_such_layout", L"missing resource LAYOUT:no_such_layout"},
                        {L"LAYOUT:broken", L"malformed resource LAYOUT:broken"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.layout, row.layout + wcslen(row.layout)));
        m_log.clear();
        SThemedHost host(row.layout);
        EXPECT_EQ(host.Create(), nullptr);
        EXPECT_TRUE(LogContains(row.logPart)) << LogText();
    }
}

// The tip box's layout filled as the box fills it: title, icon, lines of the
// text class and two buttons. With TVC_APP_TIP_SHOT set to a file path the
// picture is written there as PNG (TVC_APP_TIP_SHOT150: at 150 percent).
TEST_F(LayoutResourcesTest, TipLayoutPaintsTitleIconLinesAndButtons) {
    for (const char* env : {"TVC_APP_TIP_SHOT", "TVC_APP_TIP_SHOT150"}) {
        const bool large = std::string(env).back() == '0';
        SCOPED_TRACE(env);
        m_backend.SetScale(large ? 150 : 100);
        SThemedHost host(UIRES.LAYOUTGLOBAL.XML_TIP);
        ASSERT_NE(host.Create(), nullptr);
        host.FindChildByName(R::name.title_name)->SetWindowText(L"提示");
        host.FindChildByName(R::name.img_tip)->SetAttribute(L"skin", L"skin_img_success", false);
        auto* tip = host.FindChildByName2<SScrollView>(R::name.wnd_tip);
        ASSERT_NE(tip, nullptr);
        // Onto the view itself: a scroll view takes over children made on it only at its
        // next layout pass, after the host has measured its content.
        for (const wchar_t* line :
             {L"转换完成！共 3 个文件，成功 3 个。", L"文件已保存到输出目录，可以点击“打开”查看。"}) {
            SWindow* child = tip->GetView()->CreateChildren(L"<window class=\"cls_tip_txt\" align=\"left\"/>");
            ASSERT_NE(child, nullptr);
            child->SetWindowText(line);
        }
        host.FindChildByName(R::name.btn_ok)->SetWindowText(L"打开");
        host.FindChildByName(R::name.btn_no)->SetWindowText(L"取消");
        host.AutoSizeToContent();
        host.ShowWindow(SW_SHOW);
        host.Paint();
        // The text class is the selectable lines' (edits); plain windows have no read-only state.
        std::erase_if(m_log,
                      [](const std::wstring& line) { return line == L"attribute rejected: window readonly=\"1\""; });
        EXPECT_TRUE(m_log.empty()) << LogText();
        if (const char* path = std::getenv(env))
            EXPECT_TRUE(m_backend.SaveScreenshot(host.GetHwnd(), path));

        BitmapPtr shot = m_backend.Capture(host.GetHwnd());
        ASSERT_TRUE(shot);
        const CRect ok = host.FindChildByName(R::name.btn_ok)->GetWindowRect();
        const uint32_t face = shot->GetPixel(ok.left + 4, ok.top + ok.Height() / 2);
        EXPECT_EQ(face & 0xFFFFFF, 0x2F80EDu) << std::hex << face;  // the accent colour
        EXPECT_EQ(shot->GetPixel(0, 0) >> 24, 0u);                  // the shadow's outer edge
        const CRect text = tip->GetWindowRect();
        EXPECT_GT(text.Width(), 200 * (large ? 150 : 100) / 100);  // as wide as the longer line
        EXPECT_LE(text.right, host.GetNativeRect().Width());
        EXPECT_EQ(shot->GetPixel(text.right - 1, text.top), 0xFFFFFFFFu);  // white panel behind the lines
    }
}

// The text class of the tip box's lines suits its selectable form (a read-only edit).
TEST_F(LayoutResourcesTest, TipLineClassSuitsAReadOnlyEdit) {
    SThemedHost host(UIRES.LAYOUTGLOBAL.XML_TIP);
    ASSERT_NE(host.Create(), nullptr);
    auto* tip = host.FindChildByName2<SScrollView>(R::name.wnd_tip);
    ASSERT_NE(tip, nullptr);
    auto* line = dynamic_cast<SEdit*>(tip->GetView()->CreateChildren(L"<edit class=\"cls_tip_txt\" align=\"left\"/>"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsReadOnly());
    EXPECT_TRUE(line->IsMultiLine());
    EXPECT_EQ(line->GetFont()->GetDesc().size, 14);
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(LayoutResourcesTest, OkButtonOfTheTipLayoutEndsAModalRunWithOne) {
    struct Row {
        const char* name;
        std::function<void(SScriptedDialog&)> press;
    };
    const Row rows[] = {
        {"click",
         [this](SScriptedDialog& dlg) {
             const CRect ok = dlg.FindChildByName(R::name.btn_ok)->GetWindowRect();
             m_backend.Click(dlg.GetHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
         }},
        {"enter", [this](SScriptedDialog& dlg) { m_backend.PressKey(dlg.GetHwnd(), VK_RETURN); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SScriptedDialog dlg(UIRES.LAYOUTGLOBAL.XML_TIP);
        bool pressed = false;
        dlg.script = [&](SScriptedDialog& d) {
            if (pressed) {
                d.EndDialog(-7);  // the press did not end the run: end it with a code of our own
                return;
            }
            pressed = true;
            EXPECT_EQ(d.FindChildByName(R::name.btn_ok)->GetID(), 1);
            row.press(d);
            PostMessageW(d.GetHwnd(), kRunScript, 0, 0);
        };
        EXPECT_EQ(dlg.DoModal(), 1);
    }
}

}  // namespace
}  // namespace SOUI
