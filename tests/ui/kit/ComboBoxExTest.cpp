// The program's combo box and list box with the program's own resources (the
// output-folder combo of the settings panel), headless.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/controls/SDropDownWnd.h"
#include "ui/kit/EventCBSelChanging.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/kit/SDropDownWndEx_ComboBox.h"
#include "ui/kit/SListBoxEx.h"
#include "ui/kit/SMgrTooltip.h"

#include "tests/ui/kit/LoopScript.h"
#include "tests/ui/kit/KitTipStub.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"

namespace SOUI {
namespace {

// Fills only each row's visible width: the stride is in bytes, so dividing by 4 gives pixels per
// row, and any padding past the width is left alone; MarkDirty follows because the bits were
// written directly.
void FillBitmap(CKitBitmap& bitmap, uint32_t argb) {
    uint32_t* bits = bitmap.GetBits();
    const int perRow = bitmap.GetStride() / 4;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        std::fill(bits + y * perRow, bits + y * perRow + bitmap.GetWidth(), argb);
    bitmap.MarkDirty();
}

const wchar_t kLongPath[] = L"/home/xiaoyun/文档/配音作品/2026年/有声书第一季/第十二章 夜色中的灯塔/导出";

class ComboBoxExTest : public ProgramFolderTest {
protected:
    ComboBoxExTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {
        // The settings panel's output-folder combo as its layout has it.
        AddResource(L"LAYOUT", L"combo_owner", R"(<SOUI size="420,260"><root colorBkgnd="#FFFFFF">
            <comboboxEx name="cbx" pos="20,20,@130,@26" class="out_info_combobox" dropDwonWrapContent="1"
                dropDwonMaxWidth="299" dotted="1" dottedMode="middle">
              <liststyle class="out_info_liststyle" margin="2,2,2,2"/>
            </comboboxEx>
            <comboboxEx name="plain" pos="20,80,@130,@26" dotted="1"/></root></SOUI>)");
        // A 1600x1000 work area leaves the drop-down room below the box unless a test shrinks it.
        m_backend.SetWorkArea(CRect(0, 0, 1600, 1000));
    }
    ~ComboBoxExTest() override { m_host.reset(); }

    // Builds the host at screen (100, 100) at the given scale, fills the combo with three rows
    // whose item data are 1, 2 and 3, and selects row 1, the long path; calling it again replaces
    // the previous host.
    SComboBoxEx* MakeOwner(int scale = 100) {
        m_backend.SetScale(scale);
        m_host = std::make_unique<SHostWnd>(L"LAYOUT:combo_owner");
        EXPECT_NE(m_host->Create(nullptr, 100, 100), nullptr);
        m_host->ShowWindow(SW_SHOW);
        m_host->Paint();
        auto* combo = m_host->FindChildByName2<SComboBoxEx>(L"cbx");
        EXPECT_NE(combo, nullptr);
        if (combo) {
            combo->InsertItem(-1, L"桌面", 0, 1);
            combo->InsertItem(-1, kLongPath, 0, 2);
            combo->InsertItem(-1, L"自定义目录", 0, 3);
            combo->SetCurSel(1);
        }
        return combo;
    }

    std::unique_ptr<SHostWnd> m_host;
};

TEST_F(ComboBoxExTest, TheDropDownWrapsTheLongestPathUpToTheMaximumPlusTheListMargin) {
    struct Row {
        int scale;
        int width, rowHeight, margin;
    } rows[] = {{100, 299, 28, 2}, {150, 449, 42, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        SComboBoxEx* combo = MakeOwner(row.scale);
        ASSERT_NE(combo, nullptr);
        const CRect box = combo->GetWindowRect();
        const CRect drop = combo->GetDropDownRect();
        // These are screen coordinates: the host sits at 100, so the list starts at the box's left
        // minus the margin and directly below the box.
        EXPECT_EQ(drop.left, 100 + box.left - row.margin);
        EXPECT_EQ(drop.top, 100 + box.bottom);
        EXPECT_EQ(drop.Width(), row.width + 2 * row.margin);
        // Three rows plus top and bottom margins: at 100%, 3 * 28 + 2 * 2 = 88.
        EXPECT_EQ(drop.Height(), 3 * row.rowHeight + 2 * row.margin);

        // A short list keeps the box's width (wrapping never narrows it).
        combo->ResetContent();
        combo->InsertItem(-1, L"桌面", 0, 1);
        EXPECT_EQ(combo->GetDropDownRect().Width(), box.Width() + 2 * row.margin);
    }
}

TEST_F(ComboBoxExTest, AListOpeningAboveMovesUpByTheOffset) {
    SComboBoxEx* combo = MakeOwner();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->SetAttribute(L"dropDwonOffsetY", L"5"), S_OK);
    const CRect box = combo->GetWindowRect();
    // The offset moves a list that opens below the box down by 5.
    EXPECT_EQ(combo->GetDropDownRect().top, 100 + box.bottom + 5);
    // Only 40 pixels remain below the box, fewer than the list's 88, so the list opens above with
    // its bottom 5 above the box's top.
    m_backend.SetWorkArea(CRect(0, 0, 1600, 100 + box.bottom + 40));
    const CRect above = combo->GetDropDownRect();
    EXPECT_EQ(above.bottom, 100 + box.top - 5);
}

TEST_F(ComboBoxExTest, APickFiresTheEventOnceEvenForTheSelectedRowAndCodeFiresNone) {
    SComboBoxEx* combo = MakeOwner();
    ASSERT_NE(combo, nullptr);
    std::vector<std::pair<int, int>> picks;
    int kitChanges = 0;
    combo->SubscribeEvent(EVT_CB_SELCHANGING, [&](EventArgs* e) {
        auto* picked = static_cast<EventCBSelChanging*>(e);
        picks.emplace_back(picked->prevSel, picked->newSel);
        return true;
    });
    // A second handler subscribed by name; its false result does not stop the first from recording
    // or the pick from being applied.
    EXPECT_TRUE(combo->SubscribeEvent(L"on_combobox_sel_changing", [](EventArgs*) { return false; }));
    combo->SubscribeEvent(EVT_CB_SELCHANGE, [&](EventArgs*) { return ++kitChanges, true; });

    struct Row {
        const char* what;
        int row;
        std::pair<int, int> event;
        int kitChanges;
    } rows[] = {{"the selected row again", 1, {1, 1}, 0}, {"another row", 2, {1, 2}, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        picks.clear();
        kitChanges = 0;
        bool wasEx = false;
        // The script runs inside DropDownEx's modal loop and clicks the wanted row in the open
        // drop-down window, which ends the loop.
        CLoopScript script([&] {
            SDropDownWnd* drop = SDropDownWnd::GetCurrent();
            ASSERT_NE(drop, nullptr);
            wasEx = dynamic_cast<SDropDownWndEx_ComboBox*>(drop) != nullptr;
            const CRect item = combo->GetListBox()->GetItemRect(row.row);
            m_backend.Click(drop->GetHwnd(), item.left + 10, item.top + 5);
        });
        // DropDownEx returns the picked row; re-picking row 1 raises the changing event with (1,
        // 1) but no SELCHANGE, while row 2 raises both.
        EXPECT_EQ(combo->DropDownEx(), row.row);
        EXPECT_TRUE(script.Ran());
        EXPECT_TRUE(wasEx);
        EXPECT_EQ(picks, (std::vector<std::pair<int, int>>{row.event}));
        EXPECT_EQ(kitChanges, row.kitChanges);
        EXPECT_EQ(combo->GetCurSel(), row.row);
        // The list came back to the box and lives on.
        EXPECT_EQ(combo->GetListBox()->GetParent(), nullptr);
        EXPECT_EQ(combo->GetListBox()->GetCount(), 3);
    }

    picks.clear();
    kitChanges = 0;
    // Selecting from code raises no changing event; GetItemData gives 1 for row 0 and 0 for the
    // out-of-range row 7.
    EXPECT_TRUE(combo->SetCurSel(0));
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(combo->GetItemData(0), 1);
    EXPECT_EQ(combo->GetItemData(7), 0);
}

TEST_F(ComboBoxExTest, TheDropDownShowsTheProgramsTooltipsUnlessTheBoxSaysNo) {
    CKitTipStubFactory kitTips;
    // The stub counts live kit tooltips, so a leaked one would show in alive after the drop-down
    // closes.
    m_app.SetToolTipFactory(&kitTips);
    SComboBoxEx* combo = MakeOwner();
    ASSERT_NE(combo, nullptr);
    for (bool custom : {true, false}) {
        SCOPED_TRACE(custom);
        // cusToolTip is accepted with S_FALSE; 1 makes the drop-down use SMgrTooltip, and 0 leaves
        // it with the kit's own.
        ASSERT_EQ(combo->SetAttribute(L"cusToolTip", custom ? L"1" : L"0"), S_FALSE);
        const int kitTipsBefore = kitTips.alive;
        bool programs = false;
        std::wstring rowTip;
        CLoopScript script([&] {
            SDropDownWnd* drop = SDropDownWnd::GetCurrent();
            ASSERT_NE(drop, nullptr);
            programs = dynamic_cast<SMgrTooltip*>(drop->GetToolTip()) != nullptr;
            const CRect item = combo->GetListBox()->GetItemRect(1);
            // Either way, the row's tooltip is the whole path, not the shortened text.
            rowTip = combo->GetListBox()->GetToolTipAt(CPoint(item.left + 5, item.top + 5));
            drop->EndDropDown(0);
        });
        combo->DropDownEx();
        EXPECT_TRUE(script.Ran());
        EXPECT_EQ(programs, custom);
        EXPECT_EQ(rowTip, kLongPath);
        EXPECT_EQ(kitTips.alive, kitTipsBefore);
    }
    // The host, and any tooltip it holds, goes before the factory is cleared.
    m_host.reset();
    m_app.SetToolTipFactory(nullptr);
}

TEST_F(ComboBoxExTest, ClosingWithoutAPickChangesNothing) {
    SComboBoxEx* combo = MakeOwner();
    ASSERT_NE(combo, nullptr);
    int picks = 0;
    combo->SubscribeEvent(EVT_CB_SELCHANGING, [&](EventArgs*) { return ++picks, true; });
    CLoopScript script([&] {
        SDropDownWnd* drop = SDropDownWnd::GetCurrent();
        ASSERT_NE(drop, nullptr);
        // Below the last row (the margin) and then outside.
        const CRect client = m_backend.GetRect(drop->GetHwnd());
        // The click lands in the list's bottom margin, below the last row, and picks nothing; if
        // the list is still open after it, a click outside on the host closes it.
        m_backend.Click(drop->GetHwnd(), 5, client.Height() - 1);
        if (SDropDownWnd::GetCurrent())
            m_backend.Click(m_host->GetHwnd(), 400, 250);
    });
    // No pick gives -1 with no changing event, and row 1 stays selected.
    EXPECT_EQ(combo->DropDownEx(), -1);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST_F(ComboBoxExTest, LongTextsAreCutInTheMiddleOrAtTheEnd) {
    SComboBoxEx* combo = MakeOwner();
    ASSERT_NE(combo, nullptr);
    const std::wstring path = kLongPath;
    // In the middle mode the shown text keeps the path's head and tail around three dots and is
    // shorter than the path.
    const std::wstring middle = combo->GetShownText();
    SCOPED_TRACE(std::string(middle.begin(), middle.end()).size());
    ASSERT_NE(middle.find(L"..."), std::wstring::npos);
    EXPECT_LT(middle.size(), path.size());
    const size_t dots = middle.find(L"...");
    EXPECT_EQ(path.substr(0, dots), middle.substr(0, dots));
    const std::wstring tail = middle.substr(dots + 3);
    EXPECT_FALSE(tail.empty());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);

    // In the right mode the shown text is the path's head followed by three dots.
    ASSERT_EQ(combo->SetAttribute(L"dottedMode", L"right"), S_OK);
    const std::wstring end = combo->GetShownText();
    ASSERT_GE(end.size(), 3u);
    EXPECT_EQ(end.substr(end.size() - 3), L"...");
    EXPECT_EQ(path.substr(0, end.size() - 3), end.substr(0, end.size() - 3));

    // The list shortens its rows the same way.
    SListBoxEx* list = combo->GetListBox();
    // Rows are cut in the middle too, so this row does not end in the dots, and a short text comes
    // back unchanged.
    const std::wstring row = list->ShortenedText(path, 150);
    ASSERT_NE(row.find(L"..."), std::wstring::npos);
    EXPECT_NE(row.substr(row.size() - 3), L"...");
    EXPECT_EQ(list->ShortenedText(L"桌面", 150), L"桌面");
}

TEST_F(ComboBoxExTest, ListAttributesAreCheckedAndBadOnesChangeNothing) {
    SComboBoxEx* combo = MakeOwner();
    ASSERT_NE(combo, nullptr);
    SListBoxEx* list = combo->GetListBox();
    // The list's default padding is 0,0,8,0.
    ASSERT_EQ(list->GetItemPadding(), CRect(0, 0, 8, 0));
    struct Row {
        const char* what;
        const wchar_t* name;
        const wchar_t* value;
        bool ok;
    } rows[] = {
        {"four paddings", L"itemPadding", L"1,2,3,4", true},
        {"three paddings", L"itemPadding", L"5,6,7", false},
        {"five paddings", L"itemPadding", L"1,1,1,1,1", false},
        {"a padding that is no size", L"itemPadding", L"1,2,x,4", false},
        {"two icon sizes", L"iconSize", L"16,16", true},
        {"one icon size", L"iconSize", L"16", false},
        {"image type autoIcon", L"imageType", L"autoIcon", true},
        {"image type in another case", L"imageType", L"AUTOICON", false},
        {"unknown image type", L"imageType", L"picture", false},
    };
    // Rows run in order; hr != E_FAIL counts both S_OK and S_FALSE as accepted, and a refused
    // itemPadding must leave the previous padding, so after all rows the padding is still the
    // 1,2,3,4 of the first row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CRect before = list->GetItemPadding();
        const HRESULT hr = list->SetAttribute(row.name, row.value);
        EXPECT_EQ(hr != E_FAIL, row.ok);
        if (!row.ok && std::wstring(row.name) == L"itemPadding")
            EXPECT_EQ(list->GetItemPadding(), before);
    }
    EXPECT_EQ(list->GetItemPadding(), CRect(1, 2, 3, 4));
    // Only the exact autoIcon spelling was accepted, so the type set by that row survives the
    // refused ones after it.
    EXPECT_EQ(list->GetImageType(), SListBoxEx::ImageType::AutoIcon);
}

TEST_F(ComboBoxExTest, RowsOwnTheirIconsAndAnItemHeightOfZeroDrawsNoRows) {
    // A layout itemHeight of 0 together with a red item background makes any drawn row easy to
    // spot in a capture.
    AddResource(L"LAYOUT", L"list_owner", R"(<SOUI size="120,100"><root colorBkgnd="#FFFFFF">
        <listboxEx name="list" pos="0,0,-0,-0" itemHeight="0" colorItemBkgnd="#FF0000" imageType="autoIcon"
            iconSize="16,16"/></root></SOUI>)");
    SHostWnd host(L"LAYOUT:list_owner");
    ASSERT_NE(host.Create(nullptr, 0, 0), nullptr);
    host.ShowWindow(SW_SHOW);
    auto* list = host.FindChildByName2<SListBoxEx>(L"list");
    ASSERT_NE(list, nullptr);
    BitmapPtr icon = CKitBitmap::Create(16, 16);
    FillBitmap(*icon, 0xFF00FF00u);
    EXPECT_EQ(list->InsertItem(-1, L"一", icon, 1), 0);
    // Inserting at 0 returns 0 and moves the row inserted first to row 1.
    EXPECT_EQ(list->InsertItem(0, L"零", BitmapPtr(), 0), 0);
    FillBitmap(*icon, 0xFF0000FFu);  // the caller's image changes: the row keeps its own
    ASSERT_TRUE(list->GetItemIcon(1));
    EXPECT_EQ(list->GetItemIcon(1)->GetPixel(3, 3), 0xFF00FF00u);
    EXPECT_FALSE(list->GetItemIcon(0));

    host.Redraw();
    BitmapPtr picture = m_backend.Capture(host.GetHwnd());
    ASSERT_TRUE(picture);
    // With zero-high rows nothing red is drawn, so the top pixel row stays the white background.
    EXPECT_EQ(picture->GetPixel(60, 1), 0xFFFFFFFFu);

    ASSERT_EQ(list->SetAttribute(L"itemHeight", L"20"), S_OK);
    host.Redraw();
    picture = m_backend.Capture(host.GetHwnd());
    // A height of 20 puts row 0 at y 0 to 20, so (100, 5) shows its red background.
    EXPECT_EQ(picture->GetPixel(100, 5), 0xFFFF0000u);
    EXPECT_TRUE(list->DeleteString(0));
    // After row 0 is deleted, the former row 1 moves up and keeps its own green icon.
    EXPECT_EQ(list->GetItemIcon(0)->GetPixel(3, 3), 0xFF00FF00u);
}

TEST_F(ComboBoxExTest, TheDropDownWithALongPathCutInTheMiddleAt100And150Percent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        SComboBoxEx* combo = MakeOwner(scale);
        ASSERT_NE(combo, nullptr);
        CLoopScript script([&] {
            SDropDownWnd* drop = SDropDownWnd::GetCurrent();
            ASSERT_NE(drop, nullptr);
            const CRect item = combo->GetListBox()->GetItemRect(2);
            m_backend.MouseMove(drop->GetHwnd(), item.left + 20, item.top + 4);
            const CRect hostRect = m_backend.GetRect(m_host->GetHwnd());
            // The captured area is the host's top-left four fifths of width and three quarters of
            // height, composed from the host and drop-down windows, so the hovered last row and
            // the cut path are compared with the reference picture for each scale.
            const CRect area(hostRect.left, hostRect.top, hostRect.left + hostRect.Width() * 4 / 5,
                             hostRect.top + hostRect.Height() * 3 / 4);
            BitmapPtr picture = ComposeWindowsIn(m_backend, area, {m_host->GetHwnd(), drop->GetHwnd()});
            CheckAgainstReference(*picture, "combo_dropdown_" + std::to_string(scale));
            drop->EndDropDown(0);
        });
        combo->DropDownEx();
        EXPECT_TRUE(script.Ran());
    }
    m_backend.SetScale(100);
}

}  // namespace
}  // namespace SOUI

#endif
