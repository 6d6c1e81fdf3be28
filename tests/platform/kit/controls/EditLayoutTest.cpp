/*
 * Checks SEditLayout, which lays out a string it holds by pointer into visual lines, against a
 * reference that lays out each newline-separated paragraph whole with CTextLayout and reads
 * Pango's line starts. After each replacement, applied both to the string and through OnReplace,
 * the walked line starts must match the reference again. Two more tests check caret rectangles and
 * hit testing on a wrapped line, and that a keystroke in a 5000-character box lays out far less
 * than the whole text.
 */
#include "platform/kit/controls/SEditLayout.h"

#include <pango/pangocairo.h>

#include "platform/kit/controls/SEdit.h"
#include "platform/kit/render/CTextLayout.h"
#include "platform/kit/render/TextFormat.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Appends whole pieces until size is reached and then cuts the end, so Repeat(L"ab", 5) is ababa;
// size counts characters, not pieces.
std::wstring Repeat(const std::wstring& piece, size_t size) {
    std::wstring text;
    while (text.size() < size)
        text += piece;
    text.resize(size);
    return text;
}

// Where each visual line starts when every paragraph is laid out whole.
std::vector<int> ReferenceLineStarts(const std::wstring& text, const CKitFont* font, int width) {
    std::vector<int> starts;
    size_t from = 0;
    for (;;) {
        const size_t nl = text.find(L'\n', from);
        const size_t end = nl == std::wstring::npos ? text.size() : nl;
        CTextLayout layout(text.substr(from, end - from), font, DT_NOPREFIX | DT_LEFT | DT_WORDBREAK,
                           CRect(0, 0, width, 0));
        const char* utf8 = pango_layout_get_text(layout.Get());
        for (int i = 0; i < pango_layout_get_line_count(layout.Get()); ++i) {
            const int byte = pango_layout_get_line_readonly(layout.Get(), i)->start_index;
            // Pango's start_index is a byte offset into UTF-8, so it is turned into a character
            // count before the paragraph's start is added; an empty paragraph, or the one after a
            // final newline, still adds one line.
            starts.push_back(static_cast<int>(from + g_utf8_pointer_to_offset(utf8, utf8 + byte)));
        }
        if (nl == std::wstring::npos)
            return starts;
        from = nl + 1;
    }
}

// The line starts the edit box's layout answers, walking its lines down.
std::vector<int> LineStarts(SEditLayout& layout, int size) {
    std::vector<int> starts;
    int top = -1;
    for (int offset = 0; offset <= size;) {
        const SEditLayout::Line line = layout.GetLine(offset);
        // Each line must lie below the one before, so a repeated or out-of-order line fails here.
        EXPECT_GT(line.top, top) << "line at " << offset;
        top = line.top;
        starts.push_back(line.start);
        // A wrapped line's end is the next line's first character, while an unwrapped line ends at
        // its newline, which is skipped; for ab, a newline and cd, size 5, the walk visits 0 and 3
        // and stops at 6.
        offset = line.wrapped ? line.end : line.end + 1;
    }
    return starts;
}

TEST_F(ControlTest, EditLayoutWrapsEditedTextAsTheWholeParagraphWould) {
    FontPtr font = CKitFont::Create(CFontDesc());
    const std::wstring chinese = L"文本转语音把文字变成声音，字幕和转写也在这里完成。";
    const std::wstring latin = L"the quick brown fox jumps over a lazy dog while extraordinarily long words wait ";
    struct Row {
        const char* what;
        std::wstring text;
        int width;
    } rows[] = {
        {"one long Chinese paragraph", Repeat(chinese, 3000), 300},
        {"one long paragraph of words", Repeat(latin, 3000), 250},
        {"mixed, with paragraphs, empty ones and a long unbreakable run",
         Repeat(chinese + L"abc def " + latin + L"\n\n" + std::wstring(90, L'x') + L"\n", 2500) + L"\n", 180},
    };
    struct Edit {
        int at, removed;
        std::wstring inserted;
    } edits[] = {
        {1500, 0, L"字"},
        {100, 10, L""},
        {700, 0, L"\n"},
        {2000, 0, Repeat(latin, 500)},
        {699, 3, L""},
        {0, 0, L"开头 "},
        {1200, 400, L"合并\n分段"},
        {40, 0, L" "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::wstring text = row.text;
        SEditLayout layout(&text);
        layout.SetFormat(font, row.width);
        EXPECT_EQ(LineStarts(layout, static_cast<int>(text.size())), ReferenceLineStarts(text, font.get(), row.width));
        // Edits apply in order to the text as already edited, and OnReplace takes the old range
        // from at to at plus removed and the inserted length; the edit at 1200 removes 400
        // characters across paragraphs and inserts a newline.
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.at);
            text.replace(e.at, e.removed, e.inserted);
            layout.OnReplace(e.at, e.at + e.removed, static_cast<int>(e.inserted.size()));
            // A query near the edit lays out only part of the rest; the walk then finishes it.
            layout.GetCaretRect(e.at, false);
            EXPECT_EQ(LineStarts(layout, static_cast<int>(text.size())),
                      ReferenceLineStarts(text, font.get(), row.width));
        }
    }
}

TEST_F(ControlTest, EditLayoutAnswersCaretsAndPointsOnWrappedLines) {
    FontPtr font = CKitFont::Create(CFontDesc());
    // Repeat's size counts characters, so this is 250 ideographs, a newline at 250 and then ab,
    // 253 characters, which is why the last line runs from 251 to 253.
    std::wstring text = Repeat(L"一二三四五六七八九十", 250) + L"\nab";
    SEditLayout layout(&text);
    layout.SetFormat(font, 100);
    const SEditLayout::Line first = layout.GetLine(0);
    ASSERT_TRUE(first.wrapped);
    ASSERT_GT(first.end, 1);
    // The offset that ends a wrapped line is drawn at its end or at the next line's start.
    const CRect atEnd = layout.GetCaretRect(first.end, true);
    const CRect atNext = layout.GetCaretRect(first.end, false);
    EXPECT_EQ(atEnd.top, first.top);
    EXPECT_GT(atEnd.left, 50);
    EXPECT_GT(atNext.top, first.top);
    EXPECT_LE(atNext.left, 1);
    bool atLineEnd = false;
    // A point past the right edge of the first line hits its end offset and reports it as the
    // line's end, while points before and below the text clamp to 0 and to the text's length.
    EXPECT_EQ(layout.OffsetAt(CPoint(1000, first.top + 1), &atLineEnd), first.end);
    EXPECT_TRUE(atLineEnd);
    EXPECT_EQ(layout.OffsetAt(CPoint(-5, -5), &atLineEnd), 0);
    EXPECT_EQ(layout.OffsetAt(CPoint(1000, 100000), &atLineEnd), static_cast<int>(text.size()));
    EXPECT_FALSE(atLineEnd);
    const SEditLayout::Line last = layout.GetLine(static_cast<int>(text.size()));
    EXPECT_EQ(last.start, 251);
    EXPECT_EQ(last.end, 253);
    EXPECT_FALSE(last.wrapped);
    EXPECT_EQ(last.top + last.height, layout.GetHeight());
}

TEST_F(ControlTest, AKeystrokeInALongTextLaysOutOnlyWhatItMust) {
    MakeHost(R"(<SOUI size="400,300"><root colorBkgnd="#FFFFFF">
        <edit name="ml" pos="0,0,300,200" multiLines="1"/></root></SOUI>)");
    SEdit* ml = Find<SEdit>(L"ml");
    ml->SetWindowText(Repeat(L"文本转语音把文字变成声音，字幕和转写也在这里完成。", 5000));
    ml->SetFocus();
    ml->SSendMessage(EM_SETSEL, 2500, 2500);
    m_host->Paint();
    // 0 stands for typing one character, and VK_BACK removes it again, so the text returns to 5000
    // characters; the laid-out count is read before each key, so each bound applies to what that
    // key added.
    for (UINT key : {0u, static_cast<UINT>(VK_BACK)}) {
        SCOPED_TRACE(key);
        const long laidOut = ml->GetLaidOutChars();
        if (key)
            m_backend.PressKey(Hwnd(), key);
        else
            m_backend.TypeText(Hwnd(), L"字");
        m_host->Paint();
        // The view shows about 120 characters; the whole text is 5,000.
        EXPECT_LT(ml->GetLaidOutChars() - laidOut, 2000);
        EXPECT_GT(ml->GetLaidOutChars() - laidOut, 0);
    }
    EXPECT_GT(ml->GetScrollY(), 0);  // the caret far down is in view
    EXPECT_EQ(ml->GetText().size(), 5000u);
}

}  // namespace
}  // namespace SOUI
