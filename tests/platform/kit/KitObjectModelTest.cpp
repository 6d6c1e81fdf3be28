/*
 * Checks the object model shared by controls. It covers class names matched against the whole base
 * chain, the factory creating registered classes by name, and reference counting ending in
 * OnFinalRelease. It also covers the HRESULT each attribute set returns, defaults taken from a
 * uidef resource, the style pool stack, and tree searches by name and id. SCounted and the three
 * caption classes exist only to make those rules observable.
 */
#include "tests/platform/kit/KitTestFixture.h"

#include <pugixml.hpp>

namespace SOUI {
namespace {

// A chain of three classes, caption, captionex and part, each naming itself through
// SOUI_CLASS_NAME.
class SCaptionT : public SWindow {
    SOUI_CLASS_NAME(SCaptionT, SWindow, L"caption")
};
class SCaptionExT : public SCaptionT {
    SOUI_CLASS_NAME(SCaptionExT, SCaptionT, L"captionex")
};
class SPartT : public SCaptionExT {
    SOUI_CLASS_NAME(SPartT, SCaptionExT, L"part")
};

// Counts its final release instead of deleting itself.
class SCounted : public SObject {
public:
    int* finals;
    explicit SCounted(int* f) : finals(f) {}

protected:
    void OnFinalRelease() override { ++*finals; }
};

using KitObjectModelTest = KitTest;

TEST_F(KitObjectModelTest, ClassTestAcceptsBaseNames) {
    SPartT part;
    // Class names match without regard to case and include every base up to window.
    for (const wchar_t* name : {L"part", L"PART", L"captionex", L"caption", L"window"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_TRUE(part.IsClass(name));
    }
    EXPECT_FALSE(part.IsClass(L"button"));
    // GetObjectClass gives the most derived name only.
    EXPECT_STREQ(part.GetObjectClass(), L"part");
    SCaptionExT caption;
    // A base does not match the name of a class derived from it.
    EXPECT_FALSE(caption.IsClass(L"part"));
}

TEST_F(KitObjectModelTest, FactoryMakesRegisteredClassesByNameWithoutCase) {
    EXPECT_TRUE(m_app.RegisterWindowClass<SPartT>());
    // A second registration under a name already taken fails and keeps the first, while a second
    // name for the same class succeeds.
    EXPECT_FALSE(m_app.RegisterWindowClass<SPartT>());  // the first stays
    EXPECT_TRUE(m_app.RegisterWindowClass<SPartT>(L"comboboxEx"));
    for (const wchar_t* name : {L"part", L"Part", L"COMBOBOXEX"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        // Adopt takes over the reference CreateObject returns without adding another.
        SAutoRefPtr<SObject> obj = SAutoRefPtr<SObject>::Adopt(m_app.CreateObject(name, ObjType_Window));
        ASSERT_TRUE(obj);
        EXPECT_TRUE(obj->IsClass(L"captionex"));
    }
    // A window class is not found when asked for as a skin; imgframe is a skin class present
    // without being registered here.
    EXPECT_EQ(m_app.CreateObject(L"part", ObjType_Skin), nullptr);
    EXPECT_EQ(m_app.CreateObject(L"nosuch", ObjType_Window), nullptr);
    EXPECT_TRUE(m_app.GetFactory().HasClass(L"imgframe", ObjType_Skin));
}

TEST_F(KitObjectModelTest, ReferenceCountingEndsInTheFinalReleaseHook) {
    int finals = 0;
    auto* obj = new SCounted(&finals);
    {
        SAutoRefPtr<SCounted> a = SAutoRefPtr<SCounted>::Adopt(obj);
        SAutoRefPtr<SCounted> b = a;
        // The copy adds one reference, and leaving the block drops both, so the final release runs
        // exactly once.
        EXPECT_EQ(obj->GetRefCount(), 2);
    }
    EXPECT_EQ(finals, 1);
    // OnFinalRelease only counted, so the object is still alive and is deleted here.
    delete obj;
}

TEST_F(KitObjectModelTest, AttributeAnswers) {
    SWindow w;
    // S_OK and S_FALSE both mean accepted; only E_FAIL rows must leave a log line. Malformed or
    // out-of-range values fail, e.g. alpha 300, the short colour #1122, a three-part padding, an
    // unknown layout or an unknown skin. Hex such as 0x80 and 0x20 is read.
    struct Row {
        const wchar_t* name;
        const wchar_t* value;
        HRESULT hr;
    } rows[] = {
        {L"name", L"btn_x", S_FALSE},     {L"TEXT", L"hello", S_OK},
        {L"pos", L"1,2,3,4", S_OK},       {L"pos", L"1,2,3", E_FAIL},
        {L"pos", L"a,b", E_FAIL},         {L"pos", L"[,|", S_OK},
        {L"size", L"-1,-2", S_OK},        {L"size", L"10", E_FAIL},
        {L"colorText", L"#112233", S_OK}, {L"colorText", L"#1122", E_FAIL},
        {L"alpha", L"300", E_FAIL},       {L"alpha", L"0x80", S_OK},
        {L"visible", L"0", S_OK},         {L"tip", L"t", S_FALSE},
        {L"nosuchattr", L"1", E_FAIL},    {L"font", L"face:微软雅黑,size:14", S_OK},
        {L"font", L"size:x", E_FAIL},     {L"padding", L"2,2,2,2", S_OK},
        {L"padding", L"1,2,3", E_FAIL},   {L"layout", L"vbox", S_OK},
        {L"layout", L"grid", E_FAIL},     {L"skin", L"", S_OK},
        {L"skin", L"nosuchskin", E_FAIL}, {L"accel", L"esc", S_FALSE},
        {L"accel", L"ctrl+", E_FAIL},     {L"id", L"0x20", S_FALSE},
        {L"weight", L"-1", E_FAIL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(r.name)) << "="
                                        << testing::PrintToString(std::wstring(r.value)));
        m_log.clear();
        EXPECT_EQ(w.SetAttribute(r.name, r.value), r.hr);
        EXPECT_EQ(!m_log.empty(), r.hr == E_FAIL);  // a rejected value leaves a debug line
    }
    // The accepted name, the id 0x20 (32) and visible 0 all took effect.
    EXPECT_EQ(w.GetName(), L"btn_x");
    EXPECT_EQ(w.GetID(), 0x20);
    EXPECT_FALSE(w.IsVisible());
}

TEST_F(KitObjectModelTest, DefaultsClassesAndStringReferences) {
    // The uidef resource sets a default font, a named string, a named colour, a style class, and
    // defaults for every window element.
    AddResource(L"uidef", L"xml_init", R"(<uidef>
        <font face="微软雅黑" size="14"/>
        <string><title value="Tarvo文字语音转换软件"/></string>
        <color><border value="#DDDDDD"/></color>
        <style><class name="cls_txt" colorText="#666666" dotted="1"/></style>
        <objattr><window colorText="#010203" alpha="200"/></objattr>
      </uidef>)");
    // Loading the init resource through the provider makes its entries the app's defaults.
    ASSERT_TRUE(m_app.AddResProvider(m_resources, L"UIDEF:XML_INIT"));
    EXPECT_EQ(m_app.GetDefaultFont().size, 14);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<window class="cls_txt" text="@string/title" colorBorder="@color/border"/>)"));
    SWindow w;
    w.InitFromXml(doc.first_child());
    // "@string/title" is resolved to the string's value.
    EXPECT_EQ(w.GetWindowText(), L"Tarvo文字语音转换软件");
    EXPECT_EQ(w.GetAlpha(), 200);                               // class default
    EXPECT_EQ(w.GetTextColor(), CColor::FromArgb(0xFF666666));  // style class over default
    // Attributes of the element itself win over its class.
    pugi::xml_document doc2;
    ASSERT_TRUE(doc2.load_string(R"(<window colorText="#0000FF" class="cls_txt"/>)"));
    SWindow w2;
    w2.InitFromXml(doc2.first_child());
    EXPECT_EQ(w2.GetTextColor(), CColor::FromArgb(0xFF0000FF));
}

TEST_F(KitObjectModelTest, StylePoolStackResolvesTopFirst) {
    m_app.GetGlobalStylePool().Set(L"c", {{L"alpha", L"10"}});
    auto pool = SAutoRefPtr<SStylePool>::Adopt(new SStylePool());
    // Set under "C": lookup ignores case, so the pushed pool hides the global "c".
    pool->Set(L"C", {{L"alpha", L"20"}});
    m_app.PushStylePool(pool);
    ASSERT_NE(m_app.FindStyle(L"c"), nullptr);
    // front() is the first attribute pair of the found style, and its value shows which pool
    // answered.
    EXPECT_EQ(m_app.FindStyle(L"c")->front().second, L"20");
    EXPECT_TRUE(m_app.RemoveStylePool(pool.get()));
    // Removing the same pool a second time fails, and the lookup falls back to the global pool.
    EXPECT_FALSE(m_app.RemoveStylePool(pool.get()));
    EXPECT_EQ(m_app.FindStyle(L"c")->front().second, L"10");
}

TEST_F(KitObjectModelTest, TreeFindsByNameAndIdAtAnyDepth) {
    SHostWnd host;
    ASSERT_NE(host.CreateChildren(LR"(<window name="a"><window name="b" id="7"><window name="c"/></window></window>
                                      <window name="d"/>)"),
              nullptr);
    // FindChildByName searches every depth by default; c is three levels down, so a limit of 2
    // misses it.
    EXPECT_NE(host.FindChildByName(L"c"), nullptr);
    EXPECT_EQ(host.FindChildByName(L"c", 2), nullptr);
    EXPECT_NE(host.FindChildByName(L"c", 3), nullptr);
    EXPECT_EQ(host.FindChildByID(7), host.FindChildByName(L"b"));
    EXPECT_EQ(host.FindChildByName(L"C"), nullptr);  // control names keep their case
    SWindow* b = host.FindChildByName(L"b");
    b->EnableWindow(false);
    // IsDisabled(true) takes ancestors into account, so c reads as disabled through b, while
    // IsDisabled(false) looks at c alone.
    EXPECT_TRUE(host.FindChildByName(L"c")->IsDisabled(true));
    EXPECT_FALSE(host.FindChildByName(L"c")->IsDisabled(false));
    host.FindChildByName(L"a")->SetVisible(false);
    // Visibility works the same way: hiding a hides c when ancestors count, c's own flag stays
    // visible, and d, beside a, is unaffected.
    EXPECT_FALSE(host.FindChildByName(L"c")->IsVisible(true));
    EXPECT_TRUE(host.FindChildByName(L"c")->IsVisible(false));
    EXPECT_TRUE(host.FindChildByName(L"d")->IsVisible(true));
}

}  // namespace
}  // namespace SOUI
