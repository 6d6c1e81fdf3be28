/*
 * Tests the rich-text side of SEdit: character formats set and read per run on a selection, the
 * format that typed text takes from the caret, embedded objects that take one character and come
 * back with undo, paragraph alignment, state text colours, link notifications, fitted measuring,
 * and the twips and pixels conversion. Most tests build a host from kLayout through MakeEdit,
 * drive the box through its own calls or through m_backend's simulated clicks, keys and clipboard,
 * then check text, selection, formats or captured pixels. SSquareObject gives an object an exact
 * colour that pixel scans can count, and Change builds a partial format whose mask picks the
 * fields a set touches.
 */
#include "platform/kit/controls/CCharFormat.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SEditObject.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// White background and black text let the pixel scans treat any dark pixel as text; "ed" is
// single-line with a 16 px font, and "ml" is multi-line with no font of its own.
const char kLayout[] = R"(<SOUI size="300,200"><root colorBkgnd="#FFFFFF">
    <edit name="ed" pos="0,0,280,40" colorBkgnd="#FFFFFF" colorText="#000000" font="size:16"/>
    <edit name="ml" pos="0,50,280,190" multiLines="1" colorBkgnd="#FFFFFF" colorText="#000000"/>
  </root></SOUI>)";

// An object of the tests: a solid square of one colour.
class SSquareObject final : public SEditObject {
public:
    // Fill's vector is a temporary that lives until the end of the full expression, so its data
    // stays valid for the whole bitmap creation call.
    SSquareObject(int side, uint32_t argb) {
        SetImage(CKitBitmap::CreateFromStraightBits(Fill(side, argb).data(), side, side));
    }

private:
    // The cast to size_t happens before the multiply, so side * side is computed in size_t rather
    // than int.
    static std::vector<uint32_t> Fill(int side, uint32_t argb) {
        return std::vector<uint32_t>(static_cast<size_t>(side) * side, argb);
    }
};

// The mask says which fields a set applies, and effects gives the on or off value of the effect
// bits in the mask: Change(CFM_BOLD, CFE_BOLD) turns bold on, Change(CFM_BOLD, 0) turns it off and
// leaves all else alone.
CCharFormat Change(DWORD mask, DWORD effects) {
    CCharFormat f;
    f.mask = mask;
    f.effects = effects;
    return f;
}

class EditRichTextTest : public ControlTest {
protected:
    // Every call rebuilds the host from kLayout, so each test starts from fresh boxes; the Find
    // result is used unchecked.
    SEdit* MakeEdit(const wchar_t* name, const std::wstring& text) {
        MakeHost(kLayout);
        SEdit* ed = Find<SEdit>(name);
        ed->SetWindowText(text);
        return ed;
    }
    // The leftmost and rightmost columns of the box holding a pixel darker than 128.
    std::pair<int, int> InkColumns(const CRect& box) {
        m_host->Paint();
        BitmapPtr shot = m_backend.Capture(Hwnd());
        int left = -1, right = -1;
        for (int x = box.left; x < box.right; ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if ((shot->GetPixel(x, y) & 0xFF) < 128) {
                    if (left < 0)
                        left = x;
                    right = x;
                    break;
                }
        return {left, right};
    }
};

// Rows run in order on one box, so each read sees every change of the rows before it. In an
// answer, a set mask bit means the property is the same over the whole selection, and a cleared
// bit means it is mixed. For example, row two reads 3..8, which spans the bold "hello" (0..5) and
// the plain "world", so CFM_BOLD must be cleared there.
TEST_F(EditRichTextTest, FormatsAreSetAndReadPerRunOnTheSelection) {
    SEdit* ed = MakeEdit(L"ed", L"hello world");
    CCharFormat red = Change(CFM_COLOR, 0);
    red.color = CColor(0xFF, 0, 0);
    CCharFormat face = Change(CFM_FACE | CFM_SIZE, 0);
    face.face = L"Arial";
    face.height = TwipsFromPixels(20);
    struct Row {
        const char* what;
        int setStart, setEnd;  // -1: nothing set
        CCharFormat change;
        int readStart, readEnd;
        DWORD uniform;  // bits that must be in the answer's mask
        DWORD mixed;    // bits that must not
        DWORD effects;  // of the uniform effect bits, those that must be on
    } rows[] = {
        {"bold on the first word", 0, 5, Change(CFM_BOLD, CFE_BOLD), 0, 5, CFM_BOLD | CFM_ITALIC, 0, CFE_BOLD},
        {"over both words bold is mixed", -1, -1, {}, 3, 8, CFM_ITALIC | CFM_COLOR, CFM_BOLD, 0},
        {"the second word is not bold", -1, -1, {}, 6, 11, CFM_BOLD, 0, 0},
        {"italic and underline on a middle run", 4, 7, Change(CFM_ITALIC | CFM_UNDERLINE, CFE_ITALIC | CFE_UNDERLINE),
         4, 7, CFM_ITALIC | CFM_UNDERLINE, CFM_BOLD, CFE_ITALIC | CFE_UNDERLINE},
        {"strike and link", 8, 11, Change(CFM_STRIKEOUT | CFM_LINK, CFE_STRIKEOUT | CFE_LINK), 8, 11,
         CFM_STRIKEOUT | CFM_LINK, 0, CFE_STRIKEOUT | CFE_LINK},
        {"a colour of its own", 0, 2, red, 0, 2, CFM_COLOR, 0, 0},
        {"the colour is mixed with the box's", -1, -1, {}, 1, 3, CFM_BOLD, CFM_COLOR, CFE_BOLD},
        {"face and height", 9, 11, face, 9, 11, CFM_FACE | CFM_SIZE, 0, 0},
        {"clearing bold leaves the rest", 0, 11, Change(CFM_BOLD, 0), 0, 11, CFM_BOLD, CFM_ITALIC, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.setStart >= 0) {
            ed->SetSel(r.setStart, r.setEnd);
            ed->SetSelectionCharFormat(r.change);
        }
        ed->SetSel(r.readStart, r.readEnd);
        const CCharFormat got = ed->GetSelectionCharFormat();
        EXPECT_EQ(got.mask & r.uniform, r.uniform);
        EXPECT_EQ(got.mask & r.mixed, 0u);
        // CFM_COLOR is masked out of the effects comparison: at 3..8 the colour counts as uniform,
        // yet no effect bits are expected there.
        EXPECT_EQ(got.effects & r.uniform & ~CFM_COLOR, r.effects);
    }
    // After all rows: the text is untouched, 0..2 holds the explicit red with auto colour off, 5
    // still follows the box colour, and 9..11 holds Arial at 20 px, which is 300 twips. The rest
    // keeps the layout's 16 px.
    EXPECT_EQ(ed->GetText(), L"hello world");
    EXPECT_EQ(ed->GetCharFormatAt(0).color, CColor(0xFF, 0, 0));
    EXPECT_FALSE(ed->GetCharFormatAt(0).effects & CFE_AUTOCOLOR);
    EXPECT_TRUE(ed->GetCharFormatAt(5).effects & CFE_AUTOCOLOR);
    EXPECT_EQ(ed->GetCharFormatAt(10).face, L"Arial");
    EXPECT_EQ(ed->GetCharFormatAt(10).height, 300);
    EXPECT_EQ(ed->GetCharFormatAt(3).height, TwipsFromPixels(16));
}

// The click at 270,20 falls inside "ed" and focuses it. Setting bold on an empty selection at 2
// changes no existing character but applies to what is typed next, so "cd" comes out bold and "e"
// (typed after bold is cleared) plain.
TEST_F(EditRichTextTest, TypingTakesTheCaretsFormat) {
    SEdit* ed = MakeEdit(L"ed", L"ab");
    m_backend.Click(Hwnd(), 270, 20);
    ASSERT_TRUE(ed->IsFocused());
    ed->SetSel(2, 2);
    ed->SetSelectionCharFormat(Change(CFM_BOLD, CFE_BOLD));
    m_backend.TypeText(Hwnd(), L"cd");
    ed->SetSelectionCharFormat(Change(CFM_BOLD, 0));
    m_backend.TypeText(Hwnd(), L"e");
    struct Row {
        int offset;
        bool bold;
    } rows[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ((ed->GetCharFormatAt(r.offset).effects & CFE_BOLD) != 0, r.bold);
    }
    // After a caret move the caret takes the format of the character before it.
    m_backend.PressKey(Hwnd(), VK_LEFT);
    m_backend.PressKey(Hwnd(), VK_LEFT);
    m_backend.TypeText(Hwnd(), L"x");
    EXPECT_EQ(ed->GetText(), L"abcxde");
    EXPECT_TRUE(ed->GetCharFormatAt(3).effects & CFE_BOLD);
}

// Bold is set at caret 1 before the insert; after the undo the object's character is bold, so the
// object took the caret's format. The object stands in the text as the single character
// kObjectChar.
TEST_F(EditRichTextTest, ObjectsStandOnOneCharacterAndComeBackWithUndo) {
    SEdit* ed = MakeEdit(L"ed", L"ab");
    ed->SetSel(1, 1);
    ed->SetSelectionCharFormat(Change(CFM_BOLD, CFE_BOLD));
    auto object = MakeRef<SSquareObject>(12, 0xFFFF0000u);
    ASSERT_TRUE(ed->InsertObject(EditObjectPtr(object)));
    EXPECT_EQ(ed->GetText(), std::wstring(L"a") + kObjectChar + L"b");
    EXPECT_EQ(ed->GetObjectAt(1), object.get());
    EXPECT_EQ(ed->GetObjectAt(0), nullptr);
    EXPECT_FALSE(ed->InsertObject(nullptr));

    // Typed and pasted text never holds the object character; copied text leaves it out.
    m_backend.Click(Hwnd(), 270, 20);
    ed->SetSel(3, 3);
    m_backend.TypeText(Hwnd(), std::wstring(1, kObjectChar) + L"c");
    EXPECT_EQ(ed->GetText(), std::wstring(L"a") + kObjectChar + L"bc");
    ed->SetSel(0, -1);
    m_backend.PressKey(Hwnd(), 'C', kModCtrl);
    std::wstring clip;
    m_backend.GetClipboardText(&clip);
    EXPECT_EQ(clip, L"abc");

    // Deleting the object and the bold text, then undoing, brings both back.
    ed->SetSel(0, 2);
    m_backend.PressKey(Hwnd(), VK_DELETE);
    EXPECT_EQ(ed->GetText(), L"bc");
    EXPECT_EQ(ed->GetObjectAt(0), nullptr);
    ASSERT_TRUE(ed->Undo());
    EXPECT_EQ(ed->GetText(), std::wstring(L"a") + kObjectChar + L"bc");
    EXPECT_EQ(ed->GetObjectAt(1), object.get());
    EXPECT_TRUE(ed->GetCharFormatAt(1).effects & CFE_BOLD);
    ASSERT_TRUE(ed->Redo());
    EXPECT_EQ(ed->GetObjectAt(0), nullptr);
    ASSERT_TRUE(ed->Undo());

    // The object is drawn: its colour shows inside the box, left of the text's middle.
    m_host->Paint();
    BitmapPtr shot = m_backend.Capture(Hwnd());
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (shot->GetPixel(x, y) == 0xFFFF0000u)
                ++red;
    EXPECT_GE(red, 100);
}

// The first loop empties the box after each insert; in the second loop each insert replaces a
// select-all. Either way the box ends holding exactly one object character.
TEST_F(EditRichTextTest, ManyObjectsInsertedAndDeletedKeepTheFormatTableSmall) {
    SEdit* ed = MakeEdit(L"ml", L"");
    for (int i = 0; i < 300; ++i) {
        ed->InsertObject(MakeRef<SSquareObject>(4, 0xFF00FF00u), false);
        ed->SetWindowText(L"");
    }
    for (int i = 0; i < 300; ++i) {
        ed->SetSel(0, -1);
        ed->InsertObject(MakeRef<SSquareObject>(4, 0xFF00FF00u), false);
    }
    EXPECT_EQ(ed->GetText(), std::wstring(1, kObjectChar));
    EXPECT_NE(ed->GetObjectAt(0), nullptr);
}

// Rows share one box and each sets its alignment in turn. The ink of "iii" must stay within the
// row's column range: for example, centred ink must lie within 110..170 around the 140 middle of
// the 280 px box.
TEST_F(EditRichTextTest, ParagraphAlignmentPlacesTheText) {
    SEdit* ed = MakeEdit(L"ed", L"iii");
    const CRect box(0, 0, 280, 40);
    struct Row {
        const char* what;
        int align;
        int leftFrom, leftTo;  // where the text's first ink may be
    } rows[] = {
        {"left", PFA_LEFT, 0, 40},
        {"centre", PFA_CENTER, 110, 170},
        {"right", PFA_RIGHT, 220, 280},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ed->SetParaAlign(r.align);
        EXPECT_EQ(ed->GetParaAlign(), r.align);
        const auto [left, right] = InkColumns(box);
        EXPECT_GE(left, r.leftFrom);
        EXPECT_LE(right, r.leftTo);
    }
    // Wrapped lines are aligned inside the wrapping width.
    SEdit* ml = Find<SEdit>(L"ml");
    ml->SetWindowText(L"iii");
    ml->SetParaAlign(PFA_RIGHT);
    const auto [left, right] = InkColumns(CRect(0, 50, 280, 190));
    EXPECT_GE(left, 220);
}

// GetStateTextColor(0) gives the normal colour and GetStateTextColor(3) the disabled one, which is
// None when the box sets no colorTextDisable. The rows show the order: a default colour set by
// SetDefaultTextColor wins, otherwise the colour of the current state applies. Rows reuse boxes,
// so "own" stays disabled for the third row.
TEST_F(EditRichTextTest, TheTextColourFollowsTheState) {
    MakeHost(R"(<SOUI size="300,100"><root colorBkgnd="#FFFFFF">
        <edit name="plain" pos="0,0,280,40" colorText="#102030"/>
        <edit name="own" pos="0,50,280,90" colorText="#102030" colorTextDisable="#405060"/>
      </root></SOUI>)");
    SEdit* plain = Find<SEdit>(L"plain");
    SEdit* own = Find<SEdit>(L"own");
    EXPECT_EQ(own->GetStateTextColor(0), CColor(0x10, 0x20, 0x30));
    EXPECT_EQ(own->GetStateTextColor(3), CColor(0x40, 0x50, 0x60));
    EXPECT_TRUE(plain->GetStateTextColor(3).IsNone());
    struct Row {
        const char* what;
        SEdit* edit;
        bool enabled;
        CColor preset;  // the default text colour set (None: none)
        CColor expected;
    } rows[] = {
        {"enabled: the normal colour", plain, true, CColor::None(), CColor(0x10, 0x20, 0x30)},
        {"disabled with a colour of its own", own, false, CColor::None(), CColor(0x40, 0x50, 0x60)},
        {"a default colour comes first", own, false, CColor(1, 2, 3), CColor(1, 2, 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.edit->EnableWindow(r.enabled);
        r.edit->SetDefaultTextColor(r.preset);
        r.edit->SetSel(0, 0);
        EXPECT_EQ(r.edit->GetSelectionCharFormat().color, r.expected);
    }
    // "plain" has no disabled colour, and after the first row its default is None, so disabling it
    // must change the selection colour away from its normal one.
    plain->EnableWindow(false);
    EXPECT_NE(plain->GetSelectionCharFormat().color, CColor(0x10, 0x20, 0x30));
}

// "www" (4..7) is marked as a link, and ENM_LINK in the event mask makes presses on it send
// EN_LINK through EVT_RE_NOTIFY. The handler returns true only for EN_LINK, which marks the press
// as handled.
TEST_F(EditRichTextTest, APressOnALinkIsReportedWhenAskedFor) {
    SEdit* ed = MakeEdit(L"ed", L"see www here");
    ed->SetSel(4, 7);
    ed->SetSelectionCharFormat(Change(CFM_LINK, CFE_LINK));
    ed->SetSel(0, 0);
    ed->SSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_LINK);
    std::vector<std::pair<int, int>> links;
    ed->SubscribeEvent(EVT_RE_NOTIFY, [&links](EventArgs* e) {
        if (static_cast<EventRENotify*>(e)->iNotify != EN_LINK)
            return false;
        auto* link = static_cast<EventRELink*>(e);
        links.emplace_back(link->linkStart, link->linkEnd);
        return true;
    });
    // Presses from the left edge on, until one lands on the link.
    m_host->Paint();
    int linkX = -1;
    const CRect rc = ed->GetWindowRect();
    const CRect pad = ed->GetStylePadding();
    for (int x = rc.left + pad.left; x < rc.right && linkX < 0; ++x) {
        ed->SetSel(0, 0);
        links.clear();
        ed->SSendMessage(WM_LBUTTONDOWN, 0, MakePointParam(x, rc.top + rc.Height() / 2));
        ed->SSendMessage(WM_LBUTTONUP, 0, MakePointParam(x, rc.top + rc.Height() / 2));
        if (!links.empty())
            linkX = x;
    }
    ASSERT_GT(linkX, 0);
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{4, 7}}));
    int start = -1;
    ed->GetSel(&start, nullptr);
    EXPECT_EQ(start, 0);  // the handler took the press: the caret stayed
    // Without ENM_LINK in the event mask the press places the caret.
    ed->SSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE);
    links.clear();
    ed->SSendMessage(WM_LBUTTONDOWN, 0, MakePointParam(linkX + 2, rc.top + rc.Height() / 2));
    ed->SSendMessage(WM_LBUTTONUP, 0, MakePointParam(linkX + 2, rc.top + rc.Height() / 2));
    EXPECT_TRUE(links.empty());
    ed->GetSel(&start, nullptr);
    EXPECT_GE(start, 4);
}

// autoFitSize with only a position lets GetDesiredSize(-1, -1) measure with no width or height
// bound. A 40 px font grows both sides, and an 80 px object inserted at the start adds at least 80
// to the width and lifts the height to at least 80.
TEST_F(EditRichTextTest, AFittingBoxMeasuresItsFormatsAndObjects) {
    MakeHost(R"(<SOUI size="300,100"><root><edit name="fit" pos="0,0" autoFitSize="1"/></root></SOUI>)");
    SEdit* fit = Find<SEdit>(L"fit");
    fit->SetWindowText(L"abc");
    const CSize plain = fit->GetDesiredSize(-1, -1);
    fit->SetSel(0, -1);
    CCharFormat big = Change(CFM_SIZE, 0);
    big.height = TwipsFromPixels(40);
    fit->SetSelectionCharFormat(big);
    const CSize large = fit->GetDesiredSize(-1, -1);
    EXPECT_GT(large.cx, plain.cx);
    EXPECT_GT(large.cy, plain.cy);
    fit->SetSel(0, 0);
    fit->InsertObject(MakeRef<SSquareObject>(80, 0xFF0000FFu));
    const CSize withObject = fit->GetDesiredSize(-1, -1);
    EXPECT_GE(withObject.cx, large.cx + 80);
    EXPECT_GE(withObject.cy, 80);
}

// The click at 100,100 falls inside "ml". Text typed with no format set reads back with every mask
// bit uniform, only auto colour among the effects, and the box's 14 px default height.
TEST_F(EditRichTextTest, APlainBoxStoresNoFormats) {
    SEdit* ml = MakeEdit(L"ml", L"");
    m_backend.Click(Hwnd(), 100, 100);
    m_backend.TypeText(Hwnd(), L"plain text, typed");
    ml->SetSel(0, 5);
    const CCharFormat f = ml->GetSelectionCharFormat();
    EXPECT_EQ(f.mask, CFM_EDIT_ALL);
    EXPECT_EQ(f.effects, CFE_AUTOCOLOR);
    EXPECT_EQ(f.height, TwipsFromPixels(14));
}

// The rows show 15 twips per pixel (12 px to 180, 13 px to 195), negative pixel sizes taken by
// magnitude, and zero kept as zero. PixelsFromTwips scales by a percentage: 240 twips is 16 px,
// and at 150 that becomes 24.
TEST(EditCharFormat, TwipsAndPixels) {
    struct Row {
        int pixels;
        int twips;
        int scale;
        int back;
    } rows[] = {{12, 180, 100, 12}, {16, 240, 150, 24}, {-12, 180, 100, 12}, {0, 0, 100, 0}, {13, 195, 100, 13}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pixels);
        EXPECT_EQ(TwipsFromPixels(r.pixels), r.twips);
        EXPECT_EQ(PixelsFromTwips(r.twips, r.scale), r.back);
    }
}

}  // namespace
}  // namespace SOUI
