/*
 * Tests the chat box's markup: AppendMsg and SetMsg turn elements into formatted runs and smiley
 * objects, and GetMsg writes the contents back as escaped markup. A second box checks that what
 * one box writes, the other reads back identically. The fixture registers the kit's controls, adds
 * a 16x16 PNG resource named smiley_1, and builds a 300x200 host with the chat box on top and the
 * copy box below. Type clicks into the chat box before typing, so it moves the caret. Also covered
 * are the nesting bound kMaxXmlNesting and the return-key event, whose cancel flag keeps the
 * newline out.
 */
#include <filesystem>
#include <fstream>

#include "platform/kit/XmlNesting.h"
#include "platform/kit/controls/SSmileyCtrl.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"
#include "ui/kit/EventChatEditKeyReturn.h"
#include "ui/kit/SChatEdit.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

const char kLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <chatedit name="chat" pos="0,0,300,90" multiLines="1" colorText="#000000"/>
    <chatedit name="copy" pos="0,100,300,190" multiLines="1" colorText="#000000"/>
  </root></SOUI>)";

// A folder of its own under the test's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp fills in the X's in place; on failure the path is left empty and the destructor
        // removes nothing.
        std::string pattern = ::testing::TempDir() + "chatedit_XXXXXX";
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

class ChatEditTest : public ControlTest {
protected:
    ChatEditTest() {
        RegisterUiKitControls(m_app);
        AddResource(L"PNG", L"smiley_1", MakeSolidPng(16, 16, 0xFFFFCC33u));
        MakeHost(kLayout);
        m_chat = Find<SChatEdit>(L"chat");
        m_copy = Find<SChatEdit>(L"copy");
    }
    // True when the character at offset carries CFE_BOLD, whatever its other effects.
    bool Bold(SEdit* edit, int offset) { return (edit->GetCharFormatAt(offset).effects & CFE_BOLD) != 0; }
    // The text typed into the first box.
    void Type(const std::wstring& text) {
        // (150, 40) lies inside the chat box's 0,0 to 300,90 rectangle, so the click focuses that
        // box before the text is typed.
        m_backend.Click(Hwnd(), 150, 40);
        m_backend.TypeText(Hwnd(), text);
    }

    SChatEdit* m_chat = nullptr;
    SChatEdit* m_copy = nullptr;
};

TEST_F(ChatEditTest, MarkupIsInsertedWithItsFormats) {
    struct Row {
        const char* what;
        const wchar_t* markup;
        bool ok;
        const wchar_t* text;  // the box's text afterwards
    } rows[] = {
        {"a letter then a bold letter", L"a<bold>b</bold>", true, L"ab"},
        {"unclosed markup inserts nothing", L"c<bold>d", false, L"ab"},
        {"a smiley that cannot be made is left out", L"c<smiley id=\"999\"/><smiley path=\"no/such.png\"/>d", true,
         L"abcd"},
        {"unknown elements add no formatting", L"<blink>e</blink>", true, L"abcde"},
        {"whitespace between elements stays", L"<bold>f</bold> <italic>g</italic>", true, L"abcdef g"},
    };
    // Rows build on each other in one box: the refused row adds nothing, so ab stays and later
    // rows append after it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(m_chat->AppendMsg(r.markup), r.ok);
        EXPECT_EQ(m_chat->GetText(), r.text);
    }
    struct Bolds {
        int offset;
        bool bold;
    } bolds[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, true}, {6, false}, {7, false}};
    for (const Bolds& b : bolds) {
        SCOPED_TRACE(b.offset);
        EXPECT_EQ(Bold(m_chat, b.offset), b.bold);
    }
    // The next typed character is not bold.
    m_chat->SetWindowText(L"");
    ASSERT_TRUE(m_chat->AppendMsg(L"a<bold>b</bold>"));
    m_chat->SetFocus();  // no click: a click would move the caret
    ASSERT_TRUE(m_chat->IsFocused());
    m_backend.TypeText(Hwnd(), L"c");
    EXPECT_EQ(m_chat->GetText(), L"abc");
    EXPECT_FALSE(Bold(m_chat, 2));
}

TEST_F(ChatEditTest, EachElementSetsItsField) {
    ASSERT_TRUE(m_chat->AppendMsg(
        L"<color value=\"#FF0000\">r</color><font value=\"Arial\">f</font><size value=\"20\">s</size>"
        L"<link color=\"#0000FF\">l</link><italic>i</italic><underline>u</underline><strike>k</strike>"
        L"<bold><italic>n</italic></bold><color value=\"nonsense\">x</color><size>d</size>"
        L"<font value=\"AVeryLongFaceNameThatGoesOnAndOnAndOn\">t</font>"));
    ASSERT_EQ(m_chat->GetText(), L"rfsliuknxdt");
    // The long face name comes back cut to its first 31 characters; a size of 20 reads back as 300
    // twips, and a size element with no value reads back as 180.
    struct Row {
        int offset;
        DWORD effects;
        CColor color;
        const wchar_t* face;  // null: the box's
        int height;           // twips; 0: the box's
    } rows[] = {
        {0, 0, CColor(0xFF, 0, 0), nullptr, 0},
        {1, 0, CColor(0, 0, 0), L"Arial", 0},
        {2, 0, CColor(0, 0, 0), nullptr, 300},
        {3, CFE_LINK, CColor(0, 0, 0xFF), nullptr, 0},
        {4, CFE_ITALIC, CColor(0, 0, 0), nullptr, 0},
        {5, CFE_UNDERLINE, CColor(0, 0, 0), nullptr, 0},
        {6, CFE_STRIKEOUT, CColor(0, 0, 0), nullptr, 0},
        {7, CFE_BOLD | CFE_ITALIC, CColor(0, 0, 0), nullptr, 0},
        {8, 0, CColor(0, 0, 0), nullptr, 0},
        {9, 0, CColor(0, 0, 0), nullptr, 180},
        {10, 0, CColor(0, 0, 0), L"AVeryLongFaceNameThatGoesOnAndO", 0},
    };
    // The x at offset 8 sits in a color element with an unusable value, so it keeps the box's own
    // format and serves as the reference for face and height.
    const CCharFormat box = m_chat->GetCharFormatAt(8);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        const CCharFormat f = m_chat->GetCharFormatAt(r.offset);
        // CFE_AUTOCOLOR is masked off, so only the effects the markup sets are compared.
        EXPECT_EQ(f.effects & ~CFE_AUTOCOLOR, r.effects);
        EXPECT_EQ(f.color, r.color);
        EXPECT_EQ(f.face, r.face ? r.face : box.face);
        EXPECT_EQ(f.height, r.height ? r.height : box.height);
    }
}

TEST_F(ChatEditTest, WhatGetMsgWritesReadsBackAsTheSameTextAndSmileys) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    // The file name holds an ampersand, both quotes and a tab, so a real path is pushed through
    // GetMsg's escaping and AppendMsg's unescaping.
    const std::string file = folder.Path() + "/a&b\"c'\t.png";
    {
        const std::string png = MakeSolidPng(12, 12, 0xFFE8384Fu);
        std::ofstream(file, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    }
    const std::wstring path = platform::Utf8ToWide(file);
    // The path's quote, apostrophe, ampersand and tab are written escaped.
    const std::wstring written = platform::Utf8ToWide(folder.Path()) + L"/a&amp;b&quot;c&apos;&#9;.png";
    // In these rows, typed angle brackets and ampersands come back escaped, so typed markup, a
    // smiley element included, stays text in the copy.
    struct Row {
        const char* what;
        std::wstring typed;   // typed into the box first
        std::wstring markup;  // then appended
        std::wstring msg;     // what GetMsg writes
        std::wstring text;    // what the copy holds after AppendMsg(GetMsg())
        int smileys;
    } rows[] = {
        {"a less-than sign", L"a<b", L"", L"a&lt;b", L"a<b", 0},
        {"typed markup stays text", L"a<b & <bold>x</bold>", L"", L"a&lt;b &amp; &lt;bold&gt;x&lt;/bold&gt;",
         L"a<b & <bold>x</bold>", 0},
        {"a typed smiley stays text", L"<smiley path=\"/etc/passwd\"/>", L"", L"&lt;smiley path=\"/etc/passwd\"/&gt;",
         L"<smiley path=\"/etc/passwd\"/>", 0},
        {"smileys by id and by path", L"hi ", L"<smiley id=\"1\"/> and <smiley path=\"" + written + L"\"/>!",
         L"hi <smiley id=\"1\"/> and <smiley path=\"" + written + L"\"/>!", L"hi \xFFFC and \xFFFC!", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_chat->SetWindowText(L"");
        m_copy->SetWindowText(L"");
        Type(r.typed);
        if (!r.markup.empty()) {
            ASSERT_TRUE(m_chat->AppendMsg(r.markup));
        }
        const std::wstring msg = m_chat->GetMsg();
        EXPECT_EQ(msg, r.msg);
        ASSERT_TRUE(m_copy->AppendMsg(msg));
        EXPECT_EQ(m_copy->GetText(), r.text);
        // The copy's own GetMsg must give the same markup again, so the round trip is stable.
        EXPECT_EQ(m_copy->GetMsg(), msg);
        int smileys = 0;
        // Smileys appear in the text as U+FFFC placeholders; each position is checked for an
        // SSmileyCtrl object and for not being bold.
        for (int i = 0; i < static_cast<int>(r.text.size()); ++i) {
            EXPECT_FALSE(Bold(m_copy, i));
            if (dynamic_cast<SSmileyCtrl*>(m_copy->GetObjectAt(i)))
                ++smileys;
        }
        EXPECT_EQ(smileys, r.smileys);
    }
    // In hi \xFFFC and \xFFFC!, offsets 0 to 2 hold h, i and the space, the first smiley is 3 and
    // " and " is 4 to 8, so the path smiley is at 9; because it was made from a path, it has no
    // id.
    auto* byPath = dynamic_cast<SSmileyCtrl*>(m_copy->GetObjectAt(9));
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->GetPath(), path);
    EXPECT_EQ(byPath->GetId(), SSmileyCtrl::kNoId);
}

TEST_F(ChatEditTest, AppendGoesToTheEndAndSetMsgReplacesTheSelection) {
    m_chat->SetWindowText(L"hello world");
    // Selects hello, which the first row's SetMsg replaces.
    m_chat->SetSel(0, 5);
    struct Row {
        const char* what;
        bool append;
        const wchar_t* markup;
        bool newLine;
        const wchar_t* text;
    } rows[] = {
        {"set replaces the selection", false, L"<bold>bye</bold>", false, L"bye world"},
        {"set with broken markup changes nothing", false, L"<bold>", false, L"bye world"},
        {"append on a new line", true, L"x", true, L"bye world\nx"},
        {"append on the same line", true, L"y", false, L"bye world\nxy"},
    };
    // Unlike AppendMsg, SetMsg reports success for the unclosed bold as well, though the text is
    // unchanged; the append rows then add x after a newline and y on the same line.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.append)
            EXPECT_TRUE(m_chat->AppendMsg(r.markup, r.newLine));
        else
            EXPECT_TRUE(m_chat->SetMsg(r.markup));
        EXPECT_EQ(m_chat->GetText(), r.text);
    }
    // Offset 0 is inside the bold bye; offset 3 is the space of the untouched " world".
    EXPECT_TRUE(Bold(m_chat, 0));
    EXPECT_FALSE(Bold(m_chat, 3));
    // Undo is recorded only when asked for.
    EXPECT_FALSE(m_chat->CanUndo());
    // The third argument asks for undo, so Undo takes away exactly the z.
    EXPECT_TRUE(m_chat->AppendMsg(L"z", false, true));
    EXPECT_TRUE(m_chat->Undo());
    EXPECT_EQ(m_chat->GetText(), L"bye world\nxy");
}

// Each level of markup is one level of recursion when it is inserted: markup nested past the
// bound is refused whole, markup just within it is inserted.
TEST_F(ChatEditTest, DeeplyNestedMarkupIsRefused) {
    // Builds the given number of nested bold elements around one x.
    const auto nested = [](int levels) {
        std::wstring markup;
        for (int i = 0; i < levels; ++i)
            markup += L"<bold>";
        markup += L"x";
        for (int i = 0; i < levels; ++i)
            markup += L"</bold>";
        return markup;
    };
    struct Row {
        const char* what;
        int levels;
        bool ok;
        const wchar_t* text;
    } rows[] = {
        {"ten thousand levels", 10000, false, L""},
        {"just past the bound", kMaxXmlNesting + 1, false, L""},
        {"at the bound", kMaxXmlNesting, true, L"x"},
    };
    // After a refused AppendMsg, SetMsg with the same markup still returns true but leaves the box
    // empty.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_chat->SetWindowText(L"");
        EXPECT_EQ(m_chat->AppendMsg(nested(r.levels)), r.ok);
        EXPECT_EQ(m_chat->GetText(), r.text);
        if (!r.ok) {
            EXPECT_TRUE(m_chat->SetMsg(nested(r.levels)));
            EXPECT_EQ(m_chat->GetText(), L"");
        }
    }
}

TEST_F(ChatEditTest, EnterFiresTheEventAndACancelTakesTheKey) {
    EXPECT_TRUE(m_chat->SSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_LINK) & ENM_LINK);
    bool cancel = false;
    int fired = 0;
    m_chat->SubscribeEvent(L"on_chatedit_key_return", [&](EventArgs* e) {
        ++fired;
        EXPECT_EQ(e->sender, m_chat);
        // The handler writes the current cancel flag into the event, and the box acts on it once
        // the handler returns.
        static_cast<EventChatEditKeyReturn*>(e)->cancel = cancel;
        return true;
    });
    Type(L"a");
    struct Row {
        bool cancel;
        const wchar_t* text;
    } rows[] = {{false, L"a\n"}, {true, L"a\n"}, {false, L"a\n\n"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cancel);
        cancel = r.cancel;
        m_backend.PressKey(Hwnd(), VK_RETURN);
        EXPECT_EQ(m_chat->GetText(), r.text);
    }
    EXPECT_EQ(fired, 3);
    // Other keys do not raise the event, so the count stays at three.
    m_backend.PressKey(Hwnd(), 'X');
    EXPECT_EQ(fired, 3);
}

}  // namespace
}  // namespace SOUI
