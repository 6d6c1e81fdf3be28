// The failed-files box on the program's own layout and skins.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include "ui/kit/SDlgErrorResult.h"

#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/IErrorResultLinks.h"
#include "ui/kit/SEllipsisText.h"

namespace SOUI {
namespace {

using SBox = Scripted<SDlgErrorResult>;
using Row = LVAdapterErrorResultData::Row;

// Records each link request as one line of text, so a test can compare the calls and their
// arguments as a list.
class RecordingLinks : public IErrorResultLinks {
public:
    void OpenProductLink(const std::wstring& product, const std::wstring& source, int flag,
                         const std::wstring& server) override {
        calls.push_back(L"link " + product + L" " + source + L" " + std::to_wstring(flag) + L" " + server);
    }
    void RunWebDialog(int pageType, HWND owner) override {
        // Only whether an owner window was passed is recorded, not which one.
        calls.push_back(L"web " + std::to_wstring(pageType) + (owner ? L" owned" : L" no owner"));
    }
    std::vector<std::wstring> calls;
};

class DlgErrorResultTest : public ProgramFolderTest {
protected:
    DlgErrorResultTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {}
    static SDlgErrorResult::Failures SomeFailures() {
        // Two reasons, with three files under the first and one under the second, give six list
        // rows.
        return {{L"文件格式不支持", {L"/srv/a.txt", L"/srv/b.txt", L"/srv/c.txt"}}, {L"文件已存在", {L"/srv/d.mp3"}}};
    }
    // FireCommand runs the button's command directly, without a mouse click.
    void Press(SDlgErrorResult& box, const wchar_t* name) { box.FindChildByName(name)->FireCommand(); }
};

TEST_F(DlgErrorResultTest, RowsAreNumberedAfreshUnderEachReasonInTheOrderOfTheReasons) {
    // The reason written second in SomeFailures comes out first, so the rows follow the order kept
    // by the Failures value. Numbering restarts at 1 under each reason header.
    EXPECT_EQ(SDlgErrorResult::BuildRows(SomeFailures()), (std::vector<Row>{{true, L"文件已存在"},
                                                                            {false, L"1. /srv/d.mp3"},
                                                                            {true, L"文件格式不支持"},
                                                                            {false, L"1. /srv/a.txt"},
                                                                            {false, L"2. /srv/b.txt"},
                                                                            {false, L"3. /srv/c.txt"}}));
    // No failures means no rows, not even a header.
    EXPECT_TRUE(SDlgErrorResult::BuildRows({}).empty());
}

TEST_F(DlgErrorResultTest, TheModeGivesTheOkTextAndItsPadding) {
    struct Case {
        int mode;
        const wchar_t* okText;
        const wchar_t* shown;
        int padLeft;
        bool exportIcons;
    } cases[] = {
        {0, L"", L"确定", 24, false},
        {1, L"", L"确定", 24, true},
        {2, L"", L"前往导出文件夹", 16, true},
        {2, L"打开", L"打开", 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // An empty OK text lets the mode choose the default label. The explicit text in the last
        // case overrides it.
        SBox box(c.mode, L"2 个文件导入失败，请检查失败原因", SomeFailures(), c.okText, L"提示", false, true);
        box.script = [&](SBox& b) {
            SWindow* ok = b.FindChildByName(L"btn_ok");
            EXPECT_EQ(ok->GetWindowText(), c.shown);
            // Modes 0 and 1 pad the OK button 24 px on the left and mode 2 pads it 16 px, while
            // the top padding is 8 in every mode.
            EXPECT_EQ(ok->GetStylePadding().left, c.padLeft);
            EXPECT_EQ(ok->GetStylePadding().top, 8);
            EXPECT_EQ(b.FindChildByName(L"text_message")->GetWindowText(), L"2 个文件导入失败，请检查失败原因");
            // Two reason headers plus four file rows.
            EXPECT_EQ(b.GetAdapter().GetRows().size(), 6u);
            EXPECT_TRUE(b.IsInitialised());
            Press(b, L"btn_ok");
        };
        EXPECT_EQ(box.DoModal(), 1);
    }
}

TEST_F(DlgErrorResultTest, ResultsOfTheButtonsAndOfTheDialogStack) {
    struct Case {
        const wchar_t* button;  // null: the dialog stack closes it
        INT_PTR result;
    } cases[] = {{L"btn_ok", 1}, {L"btn_outset_close", 2}, {nullptr, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SBox box(1, L"m", SomeFailures(), L"", L"提示", false, true);
        box.script = [&](SBox& b) {
            // With no button, the box is ended through the dialog stack, which gives 100.
            if (c.button)
                Press(b, c.button);
            else
                CDlgStackMgr::Instance()->CloseAll();
        };
        EXPECT_EQ(box.DoModal(), c.result);
    }
}

TEST_F(DlgErrorResultTest, WithACallbackTheButtonsCallItAndTheBoxStays) {
    struct Case {
        int mode;
        int ok;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The last constructor flag is false here, and a callback is set, so the buttons report
        // through the callback instead of ending the run.
        SBox box(c.mode, L"m", SomeFailures(), L"", L"提示", false, false);
        std::vector<int> called;
        box.SetCallback([&](int v) { called.push_back(v); });
        box.script = [&](SBox& b) {
            Press(b, L"btn_ok");
            Press(b, L"btn_outset_close");
            CDlgStackMgr::Instance()->CloseAll();
        };
        // Neither button ended the box, so only the stack closes it, with 100.
        EXPECT_EQ(box.DoModal(), 100);
        // OK reports 2 in mode 2 and 1 otherwise, and the outset close reports 0.
        EXPECT_EQ(called, (std::vector<int>{c.ok, 0}));
    }
}

TEST_F(DlgErrorResultTest, BothLinksReachTheirPages) {
    RecordingLinks links;
    SBox box(0, L"m", SomeFailures(), L"", L"提示", false, true);
    // The server address is passed through unchanged as the last argument of the product link.
    box.SetLinks(&links, L"http://127.0.0.1:1/");
    box.script = [&](SBox& b) {
        Press(b, L"btn_customer");
        Press(b, L"btn_cancel");
        Press(b, L"btn_ok");
    };
    EXPECT_EQ(box.DoModal(), 1);
    // The customer button opens the product link with flag 0 and the given server. Cancel opens
    // web page type 10 owned by the box. OK adds no call and ends the run with 1.
    EXPECT_EQ(links.calls, (std::vector<std::wstring>{L"link Tarvo文字语音转换软件 pc_button 0 http://127.0.0.1:1/",
                                                      L"web 10 owned"}));
}

TEST_F(DlgErrorResultTest, ALongPathIsShortenedInTheMiddleAndAFileRowTakesTheHoverClass) {
    // A path of more than 200 characters cannot fit the label, which forces it to be shortened.
    const std::wstring path = L"/srv/" + std::wstring(200, L'x') + L"/end.txt";
    SBox box(0, L"m", {{L"文件格式不支持", {path}}}, L"", L"提示", false, true);
    box.script = [&](SBox& b) {
        b.Paint();
        auto* list = b.FindChildByName2<SListView>(L"lv_filter");
        ASSERT_NE(list, nullptr);
        // Row 0 is the reason header, so item 1 is the first file row.
        SItemPanel* row = list->GetItemPanel(1);
        ASSERT_NE(row, nullptr);
        auto* label = row->FindChildByName2<SEllipsisText>(L"edit_txt");
        ASSERT_NE(label, nullptr);
        const std::wstring shown = label->GetShownText();
        // The ellipsis sits in the middle: the number and the start of the path, and the file name
        // at the end, are all kept.
        EXPECT_NE(shown.find(L"..."), std::wstring::npos);
        EXPECT_EQ(shown.substr(0, 8), L"1. /srv/");
        EXPECT_EQ(shown.substr(shown.size() - 7), L"end.txt");
        // The tooltip carries the full numbered text that was shortened on screen.
        EXPECT_EQ(label->GetToolTipAt(label->GetWindowRect().CenterPoint()), L"1. " + path);
        const CPoint center = label->GetWindowRect().CenterPoint();
        m_backend.MouseMove(b.GetHwnd(), center.x, center.y);
        // Hovering the label switches it to the hover class, and moving the mouse away at 5,5
        // switches it back.
        EXPECT_EQ(b.GetAdapter().GetLabelClass(label), LVAdapterErrorResultData::kHoverClass);
        m_backend.MouseMove(b.GetHwnd(), 5, 5);
        EXPECT_EQ(b.GetAdapter().GetLabelClass(label), LVAdapterErrorResultData::kNormalClass);
        Press(b, L"btn_ok");
    };
    EXPECT_EQ(box.DoModal(), 1);
}

TEST_F(DlgErrorResultTest, AsTheEnginesBoxItRunsOverTheOwnerUntilClosed) {
    AddResource(L"LAYOUT", L"owner", R"(<SOUI width="200" height="100"><root/></SOUI>)");
    SScriptHost owner(L"LAYOUT:owner");
    ASSERT_NE(owner.Create(), nullptr);
    SDlgErrorResult engineBox;
    // The box is used through its engine interface, where Show() runs it modally over the given
    // owner.
    IFailedFilesBox& box = engineBox;
    IFailedFilesBox::Content content;
    content.mode = IFailedFilesBox::kModeExportWithFolder;
    content.message = L"导出完成！成功1个，失败1个，失败原因如下";
    content.reasons = SomeFailures();
    int closed = 0;
    // The script is posted before Show(), so it runs only once the box's modal loop is pumping the
    // owner's messages.
    owner.script = [&] { closed = CDlgStackMgr::Instance()->CloseAll(); };
    ::PostMessageW(owner.GetHwnd(), kRunScript, 0, 0);
    EXPECT_EQ(box.Show(owner.GetHwnd(), content), 100);
    // CloseAll's return value differs because a dialog was open.
    EXPECT_EQ(closed, 101);  // a dialog was open
    owner.DestroyWindow();
}

TEST_F(DlgErrorResultTest, PicturesOfTheImportAndTheExportForms) {
    for (int mode : {0, 2}) {
        for (int scale : {100, 150}) {
            SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(scale));
            m_backend.SetScale(scale);
            SBox box(mode, mode == 0 ? L"4 个文件导入失败，请检查失败原因" : L"2 个文件导出失败", SomeFailures(), L"",
                     L"提示", false, true);
            // The mask is switched off so that only the box itself is captured.
            box.SetMaskFlag(false);
            box.script = [&](SBox& b) {
                b.Paint();
                // Each mode and scale has its own reference picture, named from the mode and the
                // scale.
                CheckAgainstReference(*m_backend.Capture(b.GetHwnd()),
                                      "dlg_error_result_mode" + std::to_string(mode) + "_" + std::to_string(scale));
                Press(b, L"btn_ok");
            };
            EXPECT_EQ(box.DoModal(), 1);
        }
    }
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
