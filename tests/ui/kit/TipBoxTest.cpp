/*
 * Tests the tip box, SDlgTipChina, inside the Scripted wrapper: each test sets a script that runs
 * once the box's modal loop is up, reads its controls by name and then ends the box by a click, a
 * key, EndDialog or the dialog stack, and DoModal's return is checked. In these tests OK returns
 * 1, cancel 2, the close button or Esc 8, and the stack's CloseAll 100. Further tests cover the
 * box's lines, its icon, widths scaled by the screen scale, a scroll limit on the lines, the
 * cancelable flag, centring over an owner, and the SetTextOrCollapse helper.
 */
#include "foundation/WindowTextUtils.h"
#include "platform/kit/controls/SScrollView.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {
namespace {

using STip = Scripted<SDlgTipChina>;

class TipBoxTest : public UiKitTest {
protected:
    TipBoxTest() { AddWarningIconSkin(); }

    // The box is painted first so the rectangles are laid out, and a hidden control fails the test
    // instead of being clicked through; the click lands on the control's centre.
    void ClickControl(SHostWnd& dlg, const wchar_t* name) {
        dlg.Paint();
        SWindow* w = dlg.FindChildByName(name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->IsVisible(true)) << "hidden control";
        const CPoint pt = w->GetWindowRect().CenterPoint();
        EXPECT_TRUE(m_backend.Click(dlg.GetHwnd(), pt.x, pt.y));
    }
    // True only when the control exists and it and its ancestors are visible.
    static bool Shown(SHostWnd& dlg, const wchar_t* name) {
        SWindow* w = dlg.FindChildByName(name);
        return w && w->IsVisible(true);
    }
    // The text lines of an open box.
    static std::vector<std::wstring> LinesShown(SHostWnd& dlg) {
        std::vector<std::wstring> out;
        // The box shows its lines as children of the scroll view's inner view, one child per line.
        auto* tip = dlg.FindChildByName2<SScrollView>(L"wnd_tip");
        if (!tip)
            return out;
        for (size_t i = 0; i < tip->GetView()->GetChildrenCount(); ++i)
            out.push_back(tip->GetView()->GetChild(i)->GetToolTipText());  // a line's tooltip is its text
        return out;
    }
};

TEST_F(TipBoxTest, ButtonsFollowTheirTextsAndEndTheBoxWithTheirResults) {
    struct Row {
        const char* name;
        std::wstring ok, cancel;
        bool okShown, cancelShown;
        std::function<void(STip&)> end;
        INT_PTR result;
    } rows[] = {
        {"one button: OK", L"确定", L"", true, false, [this](STip& t) { ClickControl(t, L"btn_ok"); }, 1},
        {"two buttons: OK", L"确定", L"取消", true, true, [this](STip& t) { ClickControl(t, L"btn_ok"); }, 1},
        {"two buttons: cancel", L"确定", L"取消", true, true, [this](STip& t) { ClickControl(t, L"btn_no"); }, 2},
        {"two buttons: close", L"确定", L"取消", true, true, [this](STip& t) { ClickControl(t, L"btn_close"); }, 8},
        {"Esc presses close", L"确定", L"取消", true, true,
         [this](STip& t) { m_backend.PressKey(t.GetHwnd(), VK_ESCAPE); }, 8},
        {"Enter presses OK", L"确认", L"", true, false, [this](STip& t) { m_backend.PressKey(t.GetHwnd(), VK_RETURN); },
         1},
        {"no buttons: only close", L"", L"", false, false, [this](STip& t) { ClickControl(t, L"btn_close"); }, 8},
        {"closed by the stack", L"确定", L"取消", true, true, [](STip&) { CDlgStackMgr::Instance()->CloseAll(); }, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The six-argument form takes the title, three lines and then the OK and cancel texts; an
        // empty text hides its button.
        STip tip(L"提示", L"是否删除该主播及其文本内容？", L"", L"", r.ok, r.cancel);
        tip.script = [&](STip& t) {
            EXPECT_EQ(Shown(t, L"btn_ok"), r.okShown);
            EXPECT_EQ(Shown(t, L"btn_no"), r.cancelShown);
            EXPECT_TRUE(Shown(t, L"btn_close"));
            if (r.okShown)
                EXPECT_EQ(t.FindChildByName(L"btn_ok")->GetWindowText(true), r.ok);
            if (r.cancelShown)
                EXPECT_EQ(t.FindChildByName(L"btn_no")->GetToolTipText(), r.cancel);
            r.end(t);
        };
        EXPECT_EQ(tip.DoModal(), r.result);
    }
}

// The OK callable always refuses, so OK never ends the box; cancel refuses once (okCalls is 1) and
// accepts after the second OK, so DoModal returns 2 with both counts at 2.
TEST_F(TipBoxTest, ACallableThatRefusesKeepsTheBoxOpen) {
    STip tip(L"提示", L"确定", L"取消");
    tip.AddLine(L"是否继续？");
    int okCalls = 0, cancelCalls = 0;
    tip.SetOkCallback([&] { return ++okCalls, false; }).SetCancelCallback([&] { return ++cancelCalls, okCalls > 1; });
    tip.script = [&](STip& t) {
        ClickControl(t, L"btn_ok");
        ClickControl(t, L"btn_no");  // refuses while OK was asked only once
        ClickControl(t, L"btn_ok");
        EXPECT_TRUE(t.IsModalRunning());
        ClickControl(t, L"btn_no");
    };
    EXPECT_EQ(tip.DoModal(), 2);
    EXPECT_EQ(okCalls, 2);
    EXPECT_EQ(cancelCalls, 2);
}

TEST_F(TipBoxTest, TitleIconAndSeveralLinesAreShown) {
    STip tip(L"转换完成", L"确定", L"");
    // The empty line is not shown, but GetLines still holds all four.
    tip.SetIconSkin(L"skin_tip_warn").AddLine(L"第一行").AddLine(L"").AddLine(L"第三行").AddLine(L"第四行");
    tip.script = [&](STip& t) {
        EXPECT_EQ(t.FindChildByName(L"title_name")->GetWindowText(true), L"转换完成");
        EXPECT_EQ(m_backend.GetTitle(t.GetHwnd()), L"转换完成");  // the window caption too
        EXPECT_EQ(LinesShown(t), (std::vector<std::wstring>{L"第一行", L"第三行", L"第四行"}));
        SWindow* icon = t.FindChildByName(L"img_tip");
        EXPECT_EQ(icon->GetWindowRect().Size(), CSize(32, 32));
        // The text starts to the right of the icon.
        auto* area = t.FindChildByName2<SScrollView>(L"wnd_tip");
        EXPECT_GT(area->GetWindowRect().left, icon->GetWindowRect().right);
        t.EndDialog(1);
    };
    EXPECT_EQ(tip.DoModal(), 1);
    EXPECT_EQ(tip.GetLines().size(), 4u);  // the empty line stays in the list
}

TEST_F(TipBoxTest, WithoutAnIconNoGapIsLeftAndEmptyLinesGiveOneBlankLine) {
    STip tip(L"提示", L"", L"", L"", L"确定", L"");
    tip.script = [&](STip& t) {
        // With all three lines empty the box shows one line of 28 spaces.
        EXPECT_EQ(LinesShown(t), (std::vector<std::wstring>{std::wstring(28, L' ')}));
        SWindow* content = t.FindChildByName(L"wnd_content");
        auto* area = t.FindChildByName2<SScrollView>(L"wnd_tip");
        EXPECT_EQ(t.FindChildByName(L"img_tip")->GetWindowRect().Width(), 0);
        // With no icon the image has zero width, and the text area starts no more than 10 pixels
        // into the content.
        EXPECT_LE(area->GetWindowRect().left - content->GetWindowRect().left, 10);  // at most the layout's interval
        t.EndDialog(1);
    };
    EXPECT_EQ(tip.DoModal(), 1);
}

// A short message widens the box to 320 scaled plus two 7-pixel borders: at 125 percent, 400 + 2 ×
// 9 = 418. The content is that width less the borders and two 30-pixel margins: 334 - 14 - 60 =
// 260 at 100 percent.
TEST_F(TipBoxTest, AShortMessageIsStretchedToTheScaledMinimumWidth) {
    struct Row {
        int scale;
        int width;
    } rows[] = {{100, 334}, {125, 418}, {150, 502}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        m_backend.SetScale(r.scale);
        STip tip(L"提示", L"好", L"", L"", L"确定", L"");
        tip.script = [&](STip& t) {
            EXPECT_EQ(t.GetScale(), r.scale);
            EXPECT_EQ(t.GetNativeRect().Width(), r.width);
            EXPECT_EQ(r.width, ScaleByPercent(320, r.scale) + 2 * ScaleByPercent(7, r.scale));
            // The text area stretches to the new width inside the content's margins.
            SWindow* content = t.FindChildByName(L"wnd_content");
            EXPECT_EQ(content->GetWindowRect().Width(),
                      r.width - 2 * ScaleByPercent(7, r.scale) - 2 * ScaleByPercent(30, r.scale));
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(), 1);
    }
}

// 120 wide characters would need more than 800 pixels; the area stops at 800, and the view is
// exactly as wide as the viewport, so nothing scrolls sideways.
TEST_F(TipBoxTest, AWideLineCapsTheTextAreaAtEightHundredPixels) {
    const std::wstring wide(120, L'宽');
    STip tip(L"提示", wide, L"短", L"", L"确定", L"");
    tip.script = [&](STip& t) {
        auto* area = t.FindChildByName2<SScrollView>(L"wnd_tip");
        EXPECT_EQ(area->GetWindowRect().Width(), 800);
        EXPECT_EQ(area->GetViewSize().cx, area->GetViewPort().Width());
        t.EndDialog(1);
    };
    EXPECT_EQ(tip.DoModal(), 1);
}

// Limits of 3 and 1 make the area that many lines high, and it scrolls; 5, -1 and 0 show all five
// lines, with nothing to scroll.
TEST_F(TipBoxTest, AVisibleLineLimitMakesTheTextAreaScroll) {
    struct Row {
        int limit;
        int linesHigh;  // how many lines the text area shows
    } rows[] = {{3, 3}, {5, 5}, {-1, 5}, {0, 5}, {1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.limit);
        STip tip(L"提示", L"确定", L"");
        for (int i = 1; i <= 5; ++i)
            tip.AddLine(L"第" + std::to_wstring(i) + L"个文件转换失败");
        tip.SetMaxVisibleLines(r.limit);
        tip.script = [&](STip& t) {
            auto* area = t.FindChildByName2<SScrollView>(L"wnd_tip");
            SWindow* view = area->GetView();
            ASSERT_EQ(view->GetChildrenCount(), 5u);
            int height = 0;
            for (int i = 0; i < r.linesHigh; ++i)
                height += view->GetChild(i)->GetWindowRect().Height();
            // The area's height must be the sum of the first linesHigh line heights, so no line is
            // cut in half.
            EXPECT_EQ(area->GetWindowRect().Height(), height);
            EXPECT_EQ(area->GetViewSize().cy > area->GetViewPort().Height(), r.linesHigh < 5);
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(), 1);
    }
}

// Turning the flag off on an open box refills the lines without doubling them and hides cancel and
// close, so Esc no longer ends the box; turning it back on brings close back.
TEST_F(TipBoxTest, SetCancelableOnAnOpenBoxRefillsWithoutDoublingTheLines) {
    STip tip(L"发现新版本", L"请更新到最新版本。", L"本次更新为强制更新。", L"", L"立即更新", L"取消");
    tip.script = [&](STip& t) {
        EXPECT_TRUE(Shown(t, L"btn_no"));
        t.SetCancelable(false);
        EXPECT_EQ(LinesShown(t), (std::vector<std::wstring>{L"请更新到最新版本。", L"本次更新为强制更新。"}));
        // Not cancelable: only OK ends the box.
        EXPECT_FALSE(Shown(t, L"btn_no"));
        EXPECT_FALSE(Shown(t, L"btn_close"));
        EXPECT_TRUE(Shown(t, L"btn_ok"));
        m_backend.PressKey(t.GetHwnd(), VK_ESCAPE);
        EXPECT_TRUE(t.IsModalRunning());
        t.SetCancelable(true);
        EXPECT_EQ(LinesShown(t).size(), 2u);
        EXPECT_TRUE(Shown(t, L"btn_close"));
        ClickControl(t, L"btn_ok");
    };
    EXPECT_EQ(tip.DoModal(), 1);
    // After DoModal has returned only the flag changes.
    tip.SetCancelable(false);  // after the run: nothing of the window is touched
    EXPECT_FALSE(tip.IsCancelable());
}

// The box is centred on the owner's rectangle, becomes the active host and is topmost on the back
// end; the topmost flag still holds after the run.
TEST_F(TipBoxTest, TheBoxIsCentredOverItsOwnerAndCanStayOnTop) {
    SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
    ASSERT_NE(owner.Create(nullptr, 200, 100), nullptr);
    owner.ShowWindow(SW_SHOW);
    STip tip(L"提示", L"居中显示", L"", L"", L"确定", L"");
    tip.SetTopMost(true);
    tip.script = [&](STip& t) {
        const CRect box = t.GetNativeRect();
        EXPECT_EQ(box.CenterPoint(), owner.GetNativeRect().CenterPoint());
        EXPECT_EQ(GetActiveHost(), t.GetHwnd());
        EXPECT_TRUE(m_backend.IsTopMost(t.GetHwnd()));
        t.EndDialog(1);
    };
    EXPECT_EQ(tip.DoModal(owner.GetHwnd()), 1);
    EXPECT_TRUE(tip.IsTopMost());
}

// Empty text collapses the control to 0 by 0, any other text restores wrap-content sizing, and the
// text is set as both window text and tooltip.
TEST_F(TipBoxTest, SetTextOrCollapseHidesAControlWithoutText) {
    AddResource(L"LAYOUT", L"labels", R"(<SOUI size="200,50"><root layout="hbox"><text name="a"/></root></SOUI>)");
    SHostWnd host(L"LAYOUT:labels");
    ASSERT_NE(host.Create(), nullptr);
    SWindow* label = host.FindChildByName(L"a");
    struct Row {
        std::wstring text;
        bool collapsed;
    } rows[] = {{L"输出目录", false}, {L"", true}, {L"x", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.collapsed);
        SetTextOrCollapse(label, r.text);
        EXPECT_EQ(label->GetWindowText(true), r.text);
        EXPECT_EQ(label->GetToolTipText(), r.text);
        const SLayoutParam& lp = label->GetLayoutParam();
        EXPECT_EQ(lp.width.value, r.collapsed ? 0.0f : SLayoutSize::kWrapContent);
        EXPECT_EQ(lp.height.value, r.collapsed ? 0.0f : SLayoutSize::kWrapContent);
    }
    // A null control is accepted.
    SetTextOrCollapse(nullptr, L"ignored");
}

}  // namespace
}  // namespace SOUI
