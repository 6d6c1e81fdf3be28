/*
 * Tests the application's text translation: with no translator, or one lacking an entry, tr hands
 * its source back, and a window's text attribute is shown translated while its raw form stays
 * readable. A second test checks that command ids 1, 2 and 8 each end a modal dialog, with DoModal
 * returning that id.
 */
#include "tests/platform/kit/KitTestFixture.h"

#include <map>

namespace SOUI {
namespace {

// Looks a text up under the key context + "/" + source, such as "text/确定", and returns false with
// out untouched when the key is missing.
class TableTranslator : public ITranslator {
public:
    std::map<std::wstring, std::wstring> table;
    bool Translate(const std::wstring& source, const std::wstring& context, std::wstring* out) const override {
        auto it = table.find(context + L"/" + source);
        if (it == table.end())
            return false;
        *out = it->second;
        return true;
    }
};

using KitTranslatorTest = KitTest;

TEST_F(KitTranslatorTest, TextsPassTheTranslatorOrStayUnchanged) {
    EXPECT_EQ(m_app.tr(L"确定", L"text"), L"确定");  // no translator
    auto translator = std::make_shared<TableTranslator>();
    translator->table[L"text/确定"] = L"OK";
    translator->table[L"title/提示"] = L"Tip";
    m_app.SetTranslator(translator);
    struct Row {
        const wchar_t* source;
        const wchar_t* context;
        const wchar_t* out;
    } rows[] = {
        {L"确定", L"text", L"OK"}, {L"确定", L"title", L"确定"}, {L"提示", L"title", L"Tip"}, {L"", L"text", L""}};
    // The same source gives different answers by context, and the empty source has no entry, so it
    // comes back empty.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.source)));
        EXPECT_EQ(m_app.tr(r.source, r.context), r.out);
    }
    SWindow w;
    w.SetAttribute(L"text", L"确定");
    EXPECT_EQ(w.GetWindowText(), L"OK");
    // Passing true asks for the text as it was set, before translation.
    EXPECT_EQ(w.GetWindowText(true), L"确定");
    // Removed so later tests on the same application see untranslated texts.
    m_app.SetTranslator(nullptr);
}

TEST_F(KitTranslatorTest, CommandMessagesOneTwoAndEightEndADialog) {
    AddResource(L"LAYOUT", L"d", R"(<SOUI size="50,50"/>)");
    for (int id : {1, 2, 8}) {
        SCOPED_TRACE(id);
        class SDlg : public SHostDialog {
        public:
            using SHostDialog::SHostDialog;
            int command = 0;
            BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) override {
                if (m == WM_INITDIALOG)
                    PostMessageW(h, WM_COMMAND, static_cast<WPARAM>(command), 0);
                return SHostDialog::ProcessWindowMessage(h, m, w, l, r);
            }
        } dlg(L"LAYOUT:d");
        dlg.command = id;
        EXPECT_EQ(dlg.DoModal(), id);
    }
}

}  // namespace
}  // namespace SOUI
