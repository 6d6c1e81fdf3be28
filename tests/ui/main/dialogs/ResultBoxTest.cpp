// The result box of a run on the headless back end with the program's
// resources: its pages, buttons, sizes and texts, and the engine's adapter.
#include <string>

#include "foundation/WindowTextUtils.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/win/WinMessages.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "tests/ui/main/RunDialogsFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CWindowTextMeasurer.h"
#include "ui/main/dialogs/CKitResultBox.h"
#include "ui/main/dialogs/SDlgTipH.h"

namespace SOUI {
namespace {

using ResultBoxTest = RunDialogsTest;

// What Inspect reads from an open box; the text fields stay empty where no control was found.
struct Shown {
    // -1 when the box has no "tab_page" tab control.
    int page = -1;
    CRect rect;
    std::wstring title;
    std::wstring ok;
    std::wstring cancel;   // empty when the page has no cancel button
    bool heading = false;  // the page's result line shows
};

// The box as the engine opens it.
Shown Inspect(SDlgTipH& box, const wchar_t* heading) {
    // Each text is read only when VisibleChildOf returns a control; otherwise that field stays
    // empty.
    Shown shown;
    auto* tabs = box.FindChildByName2<STabCtrl>(L"tab_page");
    shown.page = tabs ? tabs->GetCurSel() : -1;
    shown.rect = box.GetNativeRect();
    if (SWindow* title = VisibleChildOf(box, L"text_title"))
        shown.title = title->GetWindowText();
    if (SWindow* ok = VisibleChildOf(box, L"btn_ok"))
        shown.ok = ok->GetWindowText();
    if (SWindow* cancel = VisibleChildOf(box, L"btn_cancel"))
        shown.cancel = cancel->GetWindowText();
    shown.heading = ShowsText(box, heading);
    return shown;
}

// Page 0 has only OK, which returns 1; page 1 also has cancel, which returns 2. The close button
// and WM_CLOSE return 8 on both pages.
TEST_F(ResultBoxTest, PagesZeroAndOneEndWithTheirButtons) {
    struct Row {
        int page;
        const wchar_t* action;  // a control to click, or WM_CLOSE
        INT_PTR result;
        const wchar_t* heading;
        const wchar_t* ok;
        const wchar_t* cancel;
    } rows[] = {
        {0, L"btn_ok", 1, L"导出成功", L"前往导出文件位置", L""},
        {0, L"btn_close", 8, L"导出成功", L"前往导出文件位置", L""},
        {0, L"WM_CLOSE", 8, L"导出成功", L"前往导出文件位置", L""},
        {1, L"btn_ok", 1, L"导出失败", L"联系客服", L"取消"},
        {1, L"btn_cancel", 2, L"导出失败", L"联系客服", L"取消"},
        {1, L"btn_close", 8, L"导出失败", L"联系客服", L"取消"},
        {1, L"WM_CLOSE", 8, L"导出失败", L"联系客服", L"取消"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.page) + " " + platform::WideToUtf8(row.action));
        Shown shown;
        // The arguments are the page, two empty lines, the title and the OK and cancel texts;
        // those OK and cancel texts are the defaults, so the layout's own button texts show.
        Scripted<SDlgTipH> box(row.page, L"", L"", L"提示", L"确认", L"取消");
        box.script = [&](Scripted<SDlgTipH>& d) {
            shown = Inspect(d, row.heading);
            if (std::wstring(row.action) == L"WM_CLOSE")
                SendMessageW(d.GetHwnd(), WM_CLOSE, 0, 0);
            else
                ClickOn(d, row.action);
        };
        EXPECT_EQ(box.DoModal(m_owner.GetHwnd()), row.result);
        EXPECT_EQ(shown.page, row.page);
        EXPECT_TRUE(shown.heading);
        EXPECT_EQ(shown.title, L"提示");
        EXPECT_EQ(shown.ok, row.ok);
        EXPECT_EQ(shown.cancel, row.cancel);
        // Pages 0 and 1 both open at 374 by 270.
        EXPECT_EQ(shown.rect.Width(), 374);
        EXPECT_EQ(shown.rect.Height(), 270);
        EXPECT_TRUE(m_owner.IsNativeEnabled());
    }
    EXPECT_TRUE(m_log.empty()) << LogText();
}

// Pages 2, 4 and 5 show no result line and no OK text; page 3 is 356 by 277. Out-of-range pages 7
// and -1 show page 0.
TEST_F(ResultBoxTest, PagesNoRoadOpensKeepTheirIndexAndSize) {
    struct Row {
        int page;
        int shownPage;
        const wchar_t* heading;  // null: an empty page
        int width, height;
    } rows[] = {
        {2, 2, nullptr, 374, 270},      {3, 3, L"导出成功", 356, 277}, {4, 4, nullptr, 374, 270},
        {5, 5, nullptr, 374, 270},      {6, 6, L"保存成功", 374, 270}, {7, 0, L"导出成功", 374, 270},
        {-1, 0, L"导出成功", 374, 270},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        Shown shown;
        Scripted<SDlgTipH> box(row.page, L"", L"", L"提示", L"确认", L"取消");
        box.script = [&](Scripted<SDlgTipH>& d) {
            // A null heading is turned into an empty string for Inspect; those rows check only
            // that no OK text was read.
            shown = Inspect(d, row.heading ? row.heading : L"");
            // These pages have no button to click, so the script ends the run itself with 8.
            d.EndDialog(8);
        };
        EXPECT_EQ(box.DoModal(m_owner.GetHwnd()), 8);
        EXPECT_EQ(shown.page, row.shownPage);
        EXPECT_EQ(shown.rect.Width(), row.width);
        EXPECT_EQ(shown.rect.Height(), row.height);
        if (row.heading) {
            EXPECT_TRUE(shown.heading);
            EXPECT_EQ(shown.ok, L"前往导出文件位置");
        } else {
            EXPECT_TRUE(shown.ok.empty());
        }
    }
    EXPECT_TRUE(m_log.empty()) << LogText();
}

// One CKitResultBox is reused across rows; each Show opens a new box and returns the code of the
// button clicked.
TEST_F(ResultBoxTest, TheEnginesResultBoxAnswersWithTheButtonPressed) {
    struct Row {
        int page;
        const wchar_t* button;
        int result;
    } rows[] = {{0, L"btn_ok", 1}, {0, L"btn_close", 8}, {1, L"btn_ok", 1}, {1, L"btn_cancel", 2}};
    CKitResultBox resultBox;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.page) + " " + platform::WideToUtf8(row.button));
        int openPage = -1;
        // The script is posted and runs only once Show's modal loop is running; it finds the box
        // as the dialog stack's best owner.
        PostNotifyScript([&] {
            auto* box = dynamic_cast<SDlgTipH*>(SHostWnd::FromHwnd(CDlgStackMgr::Instance()->BestOwner()));
            ASSERT_NE(box, nullptr);
            openPage = box->FindChildByName2<STabCtrl>(L"tab_page")->GetCurSel();
            ClickOn(*box, row.button);
        });
        EXPECT_EQ(resultBox.Show(m_owner.GetHwnd(), row.page, L"", L"", L"提示", L"确认", L"取消"), row.result);
        EXPECT_EQ(openPage, row.page);
    }
}

TEST_F(ResultBoxTest, AWideFirstLineOnPageThreeGrowsTheBox) {
    // 30 wide characters, far wider than the layout's line.
    const std::wstring wide(30, L'测');
    struct Row {
        const char* name;
        std::wstring line;
        bool grows;
        const wchar_t* shown;
    } rows[] = {
        {"wide", wide, true, wide.c_str()},
        {"narrow", L"成功2个,失败0个", false, L"成功2个,失败0个"},
        {"empty keeps the layout's text", L"", false, L"成功1个,失败1个"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRect before, after;
        int measured = 0;
        std::wstring text;
        // The line is the second constructor argument and goes into "text_tipText1" on page 3.
        Scripted<SDlgTipH> box(3, row.line, L"", L"提示", L"确认", L"取消");
        box.script = [&](Scripted<SDlgTipH>& d) {
            SWindow* line = d.FindChildByName(L"text_tipText1");
            ASSERT_NE(line, nullptr);
            CWindowTextMeasurer measurer(line);
            // The line is measured with the control's own font, which is the width the box is
            // expected to grow to.
            measured = MeasureWindowText(&measurer, row.line).width;
            text = line->GetWindowText();
            after = d.GetNativeRect();
            d.EndDialog(8);
        };
        // Where the box would open without the line.
        Scripted<SDlgTipH> plain(3, L"", L"", L"提示", L"确认", L"取消");
        plain.script = [&](Scripted<SDlgTipH>& d) {
            before = d.GetNativeRect();
            d.EndDialog(8);
        };
        plain.DoModal(m_owner.GetHwnd());
        EXPECT_EQ(box.DoModal(m_owner.GetHwnd()), 8);
        EXPECT_EQ(text, row.shown);
        EXPECT_EQ(before.Width(), 356);
        EXPECT_EQ(before.Height(), 277);
        // The box keeps its top-left corner whether it grows or not.
        EXPECT_EQ(after.TopLeft(), before.TopLeft());
        if (row.grows) {
            EXPECT_GT(measured, SDlgTipH::kWideLine);
            // A grown box is the measured width plus 40 wide, so a line measured at 420 gives a
            // box 460 wide, and it is 182 high.
            EXPECT_EQ(after.Width(), measured + 40);
            EXPECT_EQ(after.Height(), 182);
        } else {
            // A narrow line or an empty one leaves the rect unchanged; an empty line also keeps
            // the layout's text, "成功1个,失败1个".
            EXPECT_EQ(after, before);
        }
    }
}

// With the default 确认 and 取消, the layout's own texts stay (联系客服, 取消); any other pair replaces
// both. The title is always replaced.
TEST_F(ResultBoxTest, OnlyButtonTextsOtherThanTheDefaultsReplaceTheLayouts) {
    struct Row {
        const wchar_t* ok;
        const wchar_t* cancel;
        const wchar_t* shownOk;
        const wchar_t* shownCancel;
    } rows[] = {
        {L"确认", L"取消", L"联系客服", L"取消"},
        {L"好的", L"以后再说", L"好的", L"以后再说"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.ok));
        Shown shown;
        Scripted<SDlgTipH> box(1, L"", L"", L"结果", row.ok, row.cancel);
        box.script = [&](Scripted<SDlgTipH>& d) {
            shown = Inspect(d, L"导出失败");
            d.EndDialog(8);
        };
        box.DoModal(m_owner.GetHwnd());
        EXPECT_EQ(shown.ok, row.shownOk);
        EXPECT_EQ(shown.cancel, row.shownCancel);
        EXPECT_EQ(shown.title, L"结果");
    }
}

// Four pictures, one for each page at each scale, named like "result_page1_150".
TEST_F(ResultBoxTest, MatchesItsReferencePicturesOnPagesZeroAndOne) {
    for (int page : {0, 1}) {
        for (int scale : {100, 150}) {
            const std::string name = "result_page" + std::to_string(page) + "_" + std::to_string(scale);
            SCOPED_TRACE(name);
            m_backend.SetScale(scale);
            Scripted<SDlgTipH> box(page, L"", L"", L"提示", L"确认", L"取消");
            box.script = [&](Scripted<SDlgTipH>& d) {
                d.Paint();
                BitmapPtr shot = m_backend.Capture(d.GetHwnd());
                ASSERT_TRUE(shot);
                CheckAgainstReference(*shot, name);
                d.EndDialog(8);
            };
            box.DoModal(m_owner.GetHwnd());
        }
    }
    EXPECT_TRUE(m_log.empty()) << LogText();
}

}  // namespace
}  // namespace SOUI
