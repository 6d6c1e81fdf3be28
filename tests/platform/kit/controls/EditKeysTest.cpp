/*
 * Drives the SEdit boxes of one hosted layout through word moves, visual line moves,
 * double-clicks, undo and redo, input method composition and auto-fit sizing, and tests the word
 * boundary functions directly. The key tests run KeyRow tables in order: each row presses one key
 * and then compares text and selection, and the caret it leaves is where the next row starts. Keys
 * are pressed on the host window, so each key test focuses its box first.
 */
#include "platform/kit/SImeComposition.h"
#include "platform/kit/controls/EditWords.h"
#include "platform/kit/controls/SEdit.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// ed is a single-line box 400 wide, ml a 200 by 100 multi-line box, and fit a box 100 wide that
// sizes itself to its text up to 120.
const char kLayout[] = R"(<SOUI size="420,260"><root colorBkgnd="#FFFFFF">
    <edit name="ed" pos="0,0,400,30"/>
    <edit name="ml" pos="0,40,200,140" multiLines="1"/>
    <edit name="fit" pos="0,150,100,180" autoFitSize="1" maxWidth="120"/>
  </root></SOUI>)";

// The virtual-key codes of Home, End, Page Up and Page Down.
constexpr UINT kHome = 0x24, kEnd = 0x23, kPageUp = 0x21, kPageDown = 0x22;

struct KeyRow {
    const char* what;
    UINT vk, mods;
    const wchar_t* text;  // expected afterwards
    int selStart, selEnd;
};

class EditKeysTest : public ControlTest {
protected:
    void RunKeys(SEdit* edit, const KeyRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const KeyRow& r = rows[i];
            SCOPED_TRACE(r.what);
            m_backend.PressKey(Hwnd(), r.vk, r.mods);
            EXPECT_EQ(edit->GetText(), r.text);
            EXPECT_EQ(Selection(edit), std::make_pair(r.selStart, r.selEnd));
        }
    }
    // Starting at (-1,-1) makes a GetSel that writes nothing show up as a mismatch.
    static std::pair<int, int> Selection(const SEdit* edit) {
        std::pair<int, int> sel(-1, -1);
        edit->GetSel(&sel.first, &sel.second);
        return sel;
    }
};

// Each row gives an offset, the starts PreviousWordStart and NextWordStart must return for it, and
// the range WordAround must return. At the blank, offset 2, they are 0, 3 and {0,2}; the offsets
// -3 and 99 answer as 0 and 16, the text's length, do.
TEST(EditWordsTest, WordsAreRunsOfIdeographsOrOfWordCharacters) {
    // 0 a, 1 b, 2 ' ', 3 c, 4 d, 5 ',', 6 ' ', 7-9 中文字, 10 '\n', 11 x, 12 _, 13 y, 14 '　', 15 é
    const std::wstring text = L"ab cd, 中文字\nx_y　é";
    struct Row {
        int offset;
        int previous, next;
        std::pair<int, int> around;
    } rows[] = {
        {0, 0, 3, {0, 2}},      {1, 0, 3, {0, 2}},      {2, 0, 3, {0, 2}},      {3, 0, 5, {3, 5}},
        {5, 3, 7, {3, 5}},      {6, 5, 7, {6, 7}},      {8, 7, 10, {7, 10}},    {10, 7, 11, {7, 10}},
        {11, 10, 15, {11, 14}}, {14, 11, 15, {11, 14}}, {15, 11, 16, {15, 16}}, {16, 15, 16, {15, 16}},
        {-3, 0, 3, {0, 2}},     {99, 15, 16, {15, 16}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ(PreviousWordStart(text, r.offset), r.previous);
        EXPECT_EQ(NextWordStart(text, r.offset), r.next);
        EXPECT_EQ(WordAround(text, r.offset), r.around);
    }
    EXPECT_EQ(WordAround(L"", 0), std::make_pair(0, 0));
}

TEST_F(EditKeysTest, CtrlMovesAndDeletesByWords) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    // 0 a, 1 b, 2 ' ', 3 c, 4 d, 5 ',', 6 ' ', 7-9 中文字, 10 ' ', 11 x, 12 _, 13 y
    ed->SetWindowText(L"ab cd, 中文字 x_y");
    ed->SetFocus();
    ed->SetSel(0, 0);
    // Ctrl+Delete at 3 removes cd and leaves twelve characters, so End lands at 12; Ctrl+Backspace
    // there removes x_y and leaves nine, and the next one removes the ideographs with the blank
    // after them, leaving five.
    const KeyRow rows[] = {
        {"to the next word", VK_RIGHT, kModCtrl, L"ab cd, 中文字 x_y", 3, 3},
        {"a word ends at punctuation", VK_RIGHT, kModCtrl, L"ab cd, 中文字 x_y", 5, 5},
        {"punctuation is a step of its own", VK_RIGHT, kModCtrl, L"ab cd, 中文字 x_y", 7, 7},
        {"a run of ideographs is a word", VK_RIGHT, kModCtrl, L"ab cd, 中文字 x_y", 11, 11},
        {"letters, digits and _ make one word", VK_RIGHT, kModCtrl, L"ab cd, 中文字 x_y", 14, 14},
        {"at the end it stays", VK_RIGHT, kModCtrl, L"ab cd, 中文字 x_y", 14, 14},
        {"back to the word's start", VK_LEFT, kModCtrl, L"ab cd, 中文字 x_y", 11, 11},
        {"shift extends by words", VK_LEFT, kModCtrl | kModShift, L"ab cd, 中文字 x_y", 7, 11},
        {"and further", VK_LEFT, kModCtrl | kModShift, L"ab cd, 中文字 x_y", 5, 11},
        {"a move without shift drops it", VK_LEFT, kModCtrl, L"ab cd, 中文字 x_y", 3, 3},
        {"ctrl+delete removes the word and its blank", VK_DELETE, kModCtrl, L"ab , 中文字 x_y", 3, 3},
        {"end", kEnd, 0, L"ab , 中文字 x_y", 12, 12},
        {"ctrl+backspace removes the word before", VK_BACK, kModCtrl, L"ab , 中文字 ", 9, 9},
        {"and the ideographs with the blank after them", VK_BACK, kModCtrl, L"ab , ", 5, 5},
        {"single-line boxes leave Up to the dialog", VK_UP, 0, L"ab , ", 5, 5},
    };
    RunKeys(ed, rows, std::size(rows));
}

TEST_F(EditKeysTest, LinesMoveByVisualLines) {
    MakeHost(kLayout);
    SEdit* ml = Find<SEdit>(L"ml");
    // The paragraph is 60 consecutive ideographs from 一, then a newline and two more, 63
    // characters in all.
    std::wstring text;
    for (int i = 0; i < 60; ++i)
        text += static_cast<wchar_t>(L'一' + i);
    text += L"\n末行";
    ml->SetWindowText(text);
    ml->SetFocus();
    ml->SetSel(0, 0);
    const int size = static_cast<int>(text.size());
    // Where the first visual line ends: End from the start.
    m_backend.PressKey(Hwnd(), kEnd);
    const int lineEnd = ml->GetCaretPos();
    ASSERT_GT(lineEnd, 3);
    // With 4 to 29 characters per line, the 60-character paragraph takes at least three visual
    // lines; the rows assume every line holds lineEnd characters, so the second line ends at 2 *
    // lineEnd.
    ASSERT_LT(lineEnd, 30);  // the paragraph wraps
    m_backend.PressKey(Hwnd(), kHome);
    // Up from the end of "末行" aims two characters into the wrapped paragraph's last line.
    const int upTarget = std::min(60, (59 / lineEnd) * lineEnd + 2);
    const KeyRow rows[] = {
        {"down goes to the next visual line at the same x", VK_DOWN, 0, text.c_str(), lineEnd, lineEnd},
        {"end on a wrapped line stops at its end", kEnd, 0, text.c_str(), 2 * lineEnd, 2 * lineEnd},
        {"home goes back to its start", kHome, 0, text.c_str(), lineEnd, lineEnd},
        {"shift+down selects a line", VK_DOWN, kModShift, text.c_str(), lineEnd, 2 * lineEnd},
        {"shift+up takes it back", VK_UP, kModShift, text.c_str(), lineEnd, lineEnd},
        {"up", VK_UP, 0, text.c_str(), 0, 0},
        {"up on the first line goes to the start", VK_UP, 0, text.c_str(), 0, 0},
        {"ctrl+end", kEnd, kModCtrl, text.c_str(), size, size},
        {"down on the last line goes to the end", VK_DOWN, 0, text.c_str(), size, size},
        {"up from the last paragraph lands in the wrapped one above", VK_UP, 0, text.c_str(), upTarget, upTarget},
        {"shift+ctrl+home selects to the start", kHome, kModCtrl | kModShift, text.c_str(), 0, upTarget},
        {"ctrl+home", kHome, kModCtrl, text.c_str(), 0, 0},
    };
    RunKeys(ml, rows, std::size(rows));
    // A page is the box's height: several lines at once, and back.
    m_backend.PressKey(Hwnd(), kPageDown);
    // The box is 100 pixels high, so a page must move at least three lines, and Shift+Page Up then
    // selects all of it back to 0.
    const int pageDown = ml->GetCaretPos();
    EXPECT_GE(pageDown, 3 * lineEnd);
    m_backend.PressKey(Hwnd(), kPageUp, kModShift);
    EXPECT_EQ(Selection(ml), std::make_pair(0, pageDown));
}

TEST_F(EditKeysTest, ADoubleClickSelectsAWord) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    struct Row {
        const char* what;
        const wchar_t* text;
        int x;
        int selStart, selEnd;
    } rows[] = {
        {"letters", L"hello world", 2, 0, 5},
        {"ideographs up to the punctuation", L"中文字，ab", 2, 0, 3},
        {"a separator alone", L"，中文", 2, 0, 1},
        {"at the end: the last word", L"ab 中文", 390, 3, 5},
        {"empty text", L"", 2, 0, 0},
    };
    // x is in pixels from the box's left, at the middle of its 30-pixel height; 390 lies past the
    // end of the short text, so that click selects the last word, 3 to 5.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ed->SetWindowText(r.text);
        m_host->Paint();
        ::SendMessageW(Hwnd(), WM_LBUTTONDBLCLK, 0, MakePointParam(r.x, 15));
        EXPECT_EQ(Selection(ed), std::make_pair(r.selStart, r.selEnd));
    }
}

TEST_F(EditKeysTest, RedoRepeatsWhatUndoTookBack) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    ed->SetFocus();
    // Typing three characters makes three undo steps, as the rows show by taking them back one at
    // a time.
    m_backend.TypeText(Hwnd(), L"abc");
    EXPECT_EQ(ed->SSendMessage(EM_CANREDO), 0);
    const KeyRow rows[] = {
        {"undo", 'Z', kModCtrl, L"ab", 2, 2},
        {"undo again", 'Z', kModCtrl, L"a", 1, 1},
        {"ctrl+y redoes", 'Y', kModCtrl, L"ab", 2, 2},
        {"ctrl+shift+z redoes", 'Z', kModCtrl | kModShift, L"abc", 3, 3},
        {"nothing left to redo", 'Y', kModCtrl, L"abc", 3, 3},
        {"select all", 'A', kModCtrl, L"abc", 0, 3},
        {"delete the selection", VK_DELETE, 0, L"", 0, 0},
        {"undo gives the selection back", 'Z', kModCtrl, L"abc", 0, 3},
        {"redo deletes it again", 'Y', kModCtrl, L"", 0, 0},
    };
    RunKeys(ed, rows, std::size(rows));
    EXPECT_EQ(ed->SSendMessage(EM_UNDO), 1);
    EXPECT_EQ(ed->SSendMessage(EM_CANREDO), 1);
    EXPECT_EQ(ed->SSendMessage(EM_REDO), 1);
    EXPECT_EQ(ed->GetText(), L"");
    ed->SSendMessage(EM_UNDO);
    // The undo just before restored abc with 0 to 3 selected, so typing x replaces the selection
    // and the text is x alone.
    m_backend.TypeText(Hwnd(), L"x");  // a new edit drops what could be redone
    EXPECT_EQ(ed->SSendMessage(EM_CANREDO), 0);
    EXPECT_EQ(ed->SSendMessage(EM_REDO), 0);
    EXPECT_EQ(ed->GetText(), L"x");
}

// The longest run of dark pixels on one row of the rectangle.
int LongestDarkRun(const CKitBitmap& shot, const CRect& rc) {
    int longest = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        int run = 0;
        for (int x = rc.left; x < rc.right; ++x) {
            const uint32_t p = shot.GetPixel(x, y);
            // A pixel is dark when each of red, green and blue is below 0x80; alpha is ignored,
            // and a run ends at any light pixel and at each row's end.
            const bool dark = ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
            run = dark ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(EditKeysTest, TheTextBeingComposedShowsUnderlinedUntilCommitted) {
    MakeHost(kLayout);
    SEdit* ed = Find<SEdit>(L"ed");
    ed->SetWindowText(L"前");
    ed->SetFocus();
    m_host->Paint();
    const CRect box(0, 0, 400, 30);
    BitmapPtr before = m_backend.Capture(Hwnd());
    ASSERT_TRUE(before);
    // Before composing, the longest dark run must stay below 20, so a run above 40 later is read
    // as the underline.
    EXPECT_LT(LongestDarkRun(*before, box), 20);
    SImeComposition composition;
    composition.text = L"zhong wen";
    composition.cursor = 5;
    ed->SSendMessage(WM_IME_STARTCOMPOSITION);
    // The composition is passed by address in LPARAM and lives on the stack while the message is
    // sent; the composed text is kept apart from the box's text until it is committed.
    ed->SSendMessage(WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&composition));
    EXPECT_EQ(ed->GetCompositionText(), L"zhong wen");
    EXPECT_EQ(ed->GetText(), L"前");  // not text yet
    m_host->Paint();
    BitmapPtr composing = m_backend.Capture(Hwnd());
    ASSERT_TRUE(composing);
    EXPECT_GT(LongestDarkRun(*composing, box), 40);  // the underline
    // The input method commits the text as characters, then ends.
    m_backend.TypeText(Hwnd(), L"中文");
    // Ending after the characters were typed clears the composed text without adding it a second
    // time, which gives 前中文.
    ed->SSendMessage(WM_IME_ENDCOMPOSITION);
    EXPECT_EQ(ed->GetCompositionText(), L"");
    EXPECT_EQ(ed->GetText(), L"前中文");
    m_host->Paint();
    BitmapPtr after = m_backend.Capture(Hwnd());
    EXPECT_LT(LongestDarkRun(*after, box), 20);
}

TEST_F(EditKeysTest, AnAutoFitBoxGrowsWithItsTextUpToItsMaxWidth) {
    MakeHost(kLayout);
    SEdit* fit = Find<SEdit>(L"fit");
    fit->SetWindowText(L"ab");
    const CSize small = fit->GetDesiredSize(-1, -1);
    fit->SetWindowText(L"abcdef");
    const CSize wider = fit->GetDesiredSize(-1, -1);
    EXPECT_GT(small.cx, 16);  // the padding and some text
    EXPECT_GT(wider.cx, small.cx);
    fit->SetWindowText(L"一段很长很长很长很长很长的文字");
    // maxWidth 120 wins over the 100 that the layout position gives, while a width of 90 given by
    // the caller caps it further.
    EXPECT_EQ(fit->GetDesiredSize(-1, -1).cx, 120);
    EXPECT_EQ(fit->GetDesiredSize(90, -1).cx, 90);  // nor wider than the room given
    // A box without the attribute keeps the size its layout gives.
    SEdit* ed = Find<SEdit>(L"ed");
    ed->SetWindowText(L"ab");
    const CSize fixed = ed->GetDesiredSize(-1, -1);
    ed->SetWindowText(L"一段很长很长很长很长很长的文字");
    EXPECT_EQ(ed->GetDesiredSize(-1, -1).cx, fixed.cx);
}

}  // namespace
}  // namespace SOUI
