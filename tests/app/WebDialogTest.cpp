// The web dialog on the headless back end: the page plays its side through the scripted web
// host and the virtual clock; results, reloads, opened addresses, sizes and reports are read
// where the user and the program would see them.
#include <algorithm>
#include <string>
#include <vector>

#include "app/CWebDialogRunner.h"
#include "foundation/CBase64Ex.h"
#include "foundation/DebugOutput.h"
#include "foundation/StrConvert.h"
#include "foundation/WindowTextUtils.h"
#include "tests/app/WebDialogFixture.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/support/CPageServerStandIn.h"
#include "tests/ui/kit/LoopScript.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"

namespace SOUI {
namespace {

// The address the sign-in page type loads; the time-out test and the code 14 reload both expect
// it.
constexpr const wchar_t* kLoginUrl = L"https://app.test/Index/UserLogin/DoMergeLogin?signed";

// Clicks the visible control of that name in the dialog (the error panel's close button shares
// its name with the caption's).
void ClickControlIn(SHeadlessBackend& backend, SHostWnd& d, const std::wstring& name) {
    d.Paint();
    SWindow* found = nullptr;
    // Depth-first walk that stops at the first visible control of that name. A matching control
    // that is hidden is not taken, but its children are still searched.
    std::function<void(SWindow*)> walk = [&](SWindow* parent) {
        for (size_t i = 0; i < parent->GetChildrenCount() && !found; ++i) {
            SWindow* child = parent->GetChild(i);
            if (child->GetName() == name && child->IsVisible(true))
                found = child;
            else
                walk(child);
        }
    };
    walk(&d);
    ASSERT_NE(found, nullptr) << "no visible control " << Unicode2Utf8(name);
    const CRect rect = found->GetWindowRect();
    // Clicks at the centre of the control's rect, using integer halves: left 10 and right 31 give
    // x 20.
    EXPECT_TRUE(backend.Click(d.GetHwnd(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

void ClickControl(SHeadlessBackend& backend, SDlgWke& d, const std::wstring& name) { ClickControlIn(backend, d, name); }

// The function a stand-in page's close call names, and its arguments as the bound function gets
// them: "f(-1,'')" gives f and {"-1", ""}. The calls hold numbers and plain quoted strings only.
void SplitCall(const std::string& call, std::wstring* name, std::vector<std::wstring>* args) {
    // The first '(' and the last ')' bound the arguments, so parentheses inside the arguments stay
    // part of them. A call without both, or with ')' before '(', fails the test.
    const size_t open = call.find('(');
    const size_t close = call.rfind(')');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && open < close) << call;
    *name = Utf82Unicode(call.substr(0, open));
    args->clear();
    const std::string inside = call.substr(open + 1, close - open - 1);
    // An empty argument list gives no arguments, so "f()" yields none. Allowing from to equal the
    // size keeps a trailing empty argument: "f(a,)" gives {"a", ""}. An argument without a comma
    // after it ends at the size, because a failed find is clamped by min.
    for (size_t from = 0; !inside.empty() && from <= inside.size();) {
        const size_t comma = std::min(inside.find(',', from), inside.size());
        std::string arg = inside.substr(from, comma - from);
        // Any argument that starts with a quote loses its first and last characters. The closing
        // quote is not checked, and a comma inside quotes would split the argument.
        if (arg.size() >= 2 && (arg.front() == '\'' || arg.front() == '"'))
            arg = arg.substr(1, arg.size() - 2);
        args->push_back(Utf82Unicode(arg));
        from = comma + 1;
    }
}

// The sign-in notify maps -1 to 8 (close), maps both -3 and 1 to 1, and passes 0 and the other
// negative codes through. 99 does not end the run. The about page's 0 does not end its run either.
// fb_close ends with 8, and jsCommonTipDlg ends with 2 on any page type, whatever its arguments.
TEST_F(WebDialogTest, PageCallsEndTheRunWithTheirResult) {
    struct Row {
        int type;
        const wchar_t* function;
        std::vector<std::wstring> args;
        int result;
    } rows[] = {
        {1, L"jsLoginDlgNotify", {L"-1", L""}, 8},
        {1, L"jsLoginDlgNotify", {L"-3", L""}, 1},
        {1, L"jsLoginDlgNotify", {L"0", L""}, 0},
        {1, L"jsLoginDlgNotify", {L"1", L""}, 1},
        {1, L"jsLoginDlgNotify", {L"-2", L""}, -2},
        {1, L"jsLoginDlgNotify", {L"-4", L""}, -4},
        {1, L"jsLoginDlgNotify", {L"-5", L""}, -5},
        {1, L"jsLoginDlgNotify", {L"-6", L""}, -6},
        {1, L"jsLoginDlgNotify", {L"99", L""}, kNoResult},
        {7, L"jsLoginDlgNotify", {L"-1", L""}, 8},
        {4, L"UserinfoDlgNotify", {L"-2", L""}, -2},
        {9, L"UserinfoDlgNotify", {L"1", L""}, 1},
        {5, L"jsAboutDlgNotify", {L"-1", L""}, 8},
        {5, L"jsAboutDlgNotify", {L"0", L""}, kNoResult},
        {10, L"fb_close", {}, 8},
        {1, L"jsCommonTipDlg", {}, 2},
        {10, L"jsCommonTipDlg", {L"x"}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Unicode2Utf8(r.function) + " type " + std::to_string(r.type) + " " +
                     (r.args.empty() ? std::string() : Unicode2Utf8(r.args[0])));
        // Content is loaded in the first step, so each function is called in a later step on a
        // finished page.
        const int result = Run(r.type, {[&](SDlgWke& d) { LoadWithContent(d, 400, 480); },
                                        [&](SDlgWke&) { EXPECT_TRUE(Page().CallFunction(r.function, r.args)); }});
        EXPECT_EQ(result, r.result);
    }
}

// jsCopyTextData and jsCommonTipDlg are bound on every listed type. Type 6 binds none of its own,
// and no type binds wc_OpenUrl.
TEST_F(WebDialogTest, EachPageTypeBindsOnlyItsOwnFunctions) {
    struct Row {
        int type;
        std::vector<std::wstring> bound, unbound;
    } rows[] = {
        {1, {L"jsLoginDlgNotify"}, {L"UserinfoDlgNotify", L"fb_OpenUrl", L"wc_OpenUrl", L"wc_UserLogin"}},
        {4, {L"UserinfoDlgNotify", L"wc_UserLogin"}, {L"jsLoginDlgNotify", L"fb_close"}},
        {5, {L"jsAboutDlgNotify"}, {L"jsLoginDlgNotify", L"fb_OpenUrl"}},
        {6, {}, {L"jsLoginDlgNotify", L"UserinfoDlgNotify", L"jsAboutDlgNotify", L"fb_close"}},
        {10, {L"fb_close", L"fb_OpenUrl"}, {L"jsLoginDlgNotify", L"wc_OpenUrl", L"wc_UserLogin"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // The only step checks the bindings before any load, so they exist as soon as the page's
        // view does.
        Run(r.type, {[&](SDlgWke&) {
                for (const wchar_t* common : {L"jsCopyTextData", L"jsCommonTipDlg"})
                    EXPECT_TRUE(Page().IsBound(common)) << Unicode2Utf8(common);
                for (const std::wstring& name : r.bound)
                    EXPECT_TRUE(Page().IsBound(name)) << Unicode2Utf8(name);
                for (const std::wstring& name : r.unbound)
                    EXPECT_FALSE(Page().IsBound(name)) << Unicode2Utf8(name);
            }});
    }
}

// Both calls run in the same step; the second result does not replace the first.
TEST_F(WebDialogTest, TheFirstOfTwoResultsHolds) {
    const int result = Run(1, {[&](SDlgWke& d) { LoadWithContent(d, 400, 480); },
                               [&](SDlgWke&) {
                                   Page().CallFunction(L"jsLoginDlgNotify", {L"0", L""});
                                   Page().CallFunction(L"jsLoginDlgNotify", {L"-2", L""});
                               }});
    EXPECT_EQ(result, 0);
}

// Code 12 with text "X" turns the sign-in page into the registration type 8 and loads it on the
// account's server address. The path is stored in a static that lasts for the rest of the process,
// and the fixture's TearDown puts back the value saved in SetUp.
TEST_F(WebDialogTest, RegistrationPathComesFromTheLoginPageForTheRestOfTheProcess) {
    const std::wstring json = LR"({"u_id":"","theme":"default","dev":"soui"})";
    int typeAfter = 0;
    EXPECT_EQ(Run(1, {[&](SDlgWke& d) { LoadWithContent(d, 400, 480); },
                      [&](SDlgWke&) {
                          Page().CallFunction(L"jsLoginDlgNotify", {L"12", L"X"});
                      },
                      [&](SDlgWke& d) {
                          typeAfter = d.GetPageType();
                          // The stored path is "X?", and the load appends "signed" to it after the
                          // server address.
                          EXPECT_EQ(Page().GetLoads().back(), L"https://app.test/X?signed");
                          EXPECT_TRUE(d.IsLoadingShown());
                          EXPECT_TRUE(Page().IsBound(L"jsLoginDlgNotify"));
                      }}),
              kNoResult);
    EXPECT_EQ(typeAfter, 8);
    // The last request on the account root is for page 8 with the JSON built above, the stored
    // path and the server address.
    EXPECT_EQ(m_root->calls.back(), L"url.8 " + json + L" X? https://app.test/");
    // The next registration page of the run takes the same path; an empty text keeps it.
    EXPECT_EQ(Run(8, {[&](SDlgWke& d) {
                          EXPECT_EQ(Page().GetLoads().back(), L"https://app.test/X?signed");
                          LoadWithContent(d, 400, 480);
                      },
                      [&](SDlgWke&) {
                          Page().CallFunction(L"jsLoginDlgNotify", {L"12", L""});
                      },
                      [&](SDlgWke& d) {
                          EXPECT_EQ(d.GetPageType(), 8);
                          EXPECT_EQ(Page().GetLoads().back(), L"https://app.test/X?signed");
                      }}),
              kNoResult);
    EXPECT_EQ(SDlgWke::GetRegistrationPath(), L"X?");
}

// Code 14 switches to type 7, puts the sign-in title back in the caption (replacing the "x" set
// above), and loads the sign-in address. After the load, the view has corner 17.
TEST_F(WebDialogTest, Code14ReloadsAsTheRoundedLoginWithTheTranslatedTitle) {
    Run(1, {[&](SDlgWke& d) {
                LoadWithContent(d, 400, 480);
                d.FindChildByName(L"title_name")->SetWindowText(L"x");
            },
            [&](SDlgWke&) {
                Page().CallFunction(L"jsLoginDlgNotify", {L"14", L""});
            },
            [&](SDlgWke& d) {
                EXPECT_EQ(d.GetPageType(), 7);
                EXPECT_EQ(d.FindChildByName(L"title_name")->GetWindowText(), L"登录");
                EXPECT_EQ(Page().GetLoads().back(), kLoginUrl);
                LoadWithContent(d, 400, 480);
            },
            [&](SDlgWke& d) { EXPECT_EQ(d.GetWebView()->GetCorner(), 17); }});
}

// wc_UserLogin ends the run with 2 and posts WM_LOGIN_REQUEST, carrying the page type in wParam,
// to the main window. The message is only delivered once pending messages are dispatched after the
// modal loop ends.
TEST_F(WebDialogTest, UserLoginClosesAndAsksTheMainWindowForTheLoginOfThePageType) {
    for (int type : {4, 9}) {
        SCOPED_TRACE(type);
        m_mainMessages.clear();
        EXPECT_EQ(Run(type, {[&](SDlgWke& d) { LoadWithContent(d, 460, 560); },
                             [&](SDlgWke&) { Page().CallFunction(L"wc_UserLogin", {L""}); }}),
                  2);
        DispatchPendingMessages();
        ASSERT_EQ(m_mainMessages.size(), 1u);
        EXPECT_EQ(m_mainMessages[0].msg, WM_LOGIN_REQUEST);
        EXPECT_EQ(m_mainMessages[0].wParam, static_cast<WPARAM>(type));
    }
}

// Creating another web view makes it the newest page of the back end, so Page() returns the other
// view. None of the dialog's functions answer there. The empty second step lets the run end with
// kNoResult, and nothing reaches the main window.
TEST_F(WebDialogTest, AViewOfAnotherHostReachesNoneOfTheDialogsFunctions) {
    const int result = Run(1, {[&](SDlgWke& d) {
                                   LoadWithContent(d, 400, 480);
                                   // An ad view elsewhere in the program: its pages have no functions.
                                   SObject* made = m_app.CreateObject(L"wkeWebkit", ObjType_Window);
                                   auto other = SAutoRefPtr<SWkeWebkit>::Adopt(dynamic_cast<SWkeWebkit*>(made));
                                   ASSERT_TRUE(other);
                                   pugi::xml_document doc;
                                   ASSERT_TRUE(doc.load_string(R"(<wkeWebkit url="https://ad.test/"/>)"));
                                   other->InitFromXml(doc.first_child());
                                   SHeadlessWebView& adPage = Page();
                                   for (const wchar_t* name : {L"jsLoginDlgNotify", L"jsCommonTipDlg", L"fb_close",
                                                               L"wc_UserLogin", L"jsCopyTextData"})
                                       EXPECT_FALSE(adPage.CallFunction(name, {L"-1", L"https://x.test/"}));
                               },
                               [&](SDlgWke&) {}});
    EXPECT_EQ(result, kNoResult);
    EXPECT_TRUE(m_mainMessages.empty());
}

// Only http and https addresses reach the opener. Every other text, including an empty one, is
// dropped, and each dropped text writes exactly one kind of result: debug output, so output
// appears exactly when nothing was opened.
TEST_F(WebDialogTest, OnlyWebAddressesAreOpened) {
    std::vector<std::wstring> debug;
    SetDebugSink([&](std::wstring_view line) { debug.emplace_back(line); });
    struct Row {
        const wchar_t* address;
        bool opened;
    } rows[] = {
        {L"https://help.test/a?b=1", true}, {L"http://help.test/", true},    {L"file:///etc/passwd", false},
        {L"/usr/bin/xterm", false},         {L"javascript:alert(1)", false}, {L"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Unicode2Utf8(r.address));
        m_opener.opened.clear();
        debug.clear();
        Run(10, {[&](SDlgWke&) { EXPECT_TRUE(Page().CallFunction(L"fb_OpenUrl", {r.address})); }});
        EXPECT_EQ(m_opener.opened, r.opened ? std::vector<std::wstring>{r.address} : std::vector<std::wstring>{});
        EXPECT_EQ(debug.empty(), r.opened);
    }
    // The sink captures the local vector by reference, so it must be cleared before the vector
    // goes out of scope.
    SetDebugSink(nullptr);
    // The other functions that open a page text, each on its own page type.
    struct Opener {
        int type;
        const wchar_t* function;
        std::vector<std::wstring> args;
    } openers[] = {
        {1, L"jsLoginDlgNotify", {L"11", L"https://a.test/"}},
        {4, L"UserinfoDlgNotify", {L"2", L"https://a.test/"}},
        {5, L"jsAboutDlgNotify", {L"2", L"https://a.test/"}},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(Unicode2Utf8(o.function));
        m_opener.opened.clear();
        EXPECT_EQ(
            Run(o.type, {[&](SDlgWke&) { EXPECT_TRUE(Page().CallFunction(o.function, o.args)); }, [&](SDlgWke&) {}}),
            kNoResult);
        EXPECT_EQ(m_opener.opened, std::vector<std::wstring>{L"https://a.test/"});
    }
    // wc_OpenUrl, which no page type binds.
    m_opener.opened.clear();
    // Type 6 binds no functions, so RunScriptFunction reaches the dialog's handlers directly.
    // wc_OpenUrl still filters out non-web addresses, and an unknown name returns false.
    Run(6, {[&](SDlgWke& d) {
            EXPECT_TRUE(d.RunScriptFunction(L"wc_OpenUrl", {L"https://b.test/"}));
            EXPECT_TRUE(d.RunScriptFunction(L"wc_OpenUrl", {L"file:///etc/passwd"}));
            EXPECT_FALSE(d.RunScriptFunction(L"no_such_function", {}));
        }});
    EXPECT_EQ(m_opener.opened, std::vector<std::wstring>{L"https://b.test/"});
}

TEST_F(WebDialogTest, CopiedTextGoesToTheClipboard) {
    // The text reaches the back end's clipboard unchanged, non-ASCII characters included.
    Run(1, {[&](SDlgWke&) { EXPECT_TRUE(Page().CallFunction(L"jsCopyTextData", {L"邀请码：配音ABC123"})); }});
    std::wstring text;
    ASSERT_TRUE(m_backend.GetClipboardText(&text));
    EXPECT_EQ(text, L"邀请码：配音ABC123");
}

TEST_F(WebDialogTest, SystemInformationIsTheBuildersTextAnsweredAtOnce) {
    for (int type : {1, 4, 5, 6, 8, 10}) {
        SCOPED_TRACE(type);
        // jsGetSystemInfo is answered synchronously within the call, with the same text on every
        // type.
        Run(type, {[&](SDlgWke&) { EXPECT_EQ(Page().CallConstantFunction(L"jsGetSystemInfo"), L"{}"); }});
    }
}

// OnUnboundAnswer returns -1. OnUnboundCancel ends the run with -6 instead of letting the steps
// run out to kNoResult.
TEST_F(WebDialogTest, UnboundHandlersPostCancelOrAnswerMinusOne) {
    EXPECT_EQ(Run(1, {[&](SDlgWke& d) {
                      EXPECT_EQ(d.OnUnboundAnswer(), -1);
                      d.OnUnboundCancel();
                  }}),
              -6);
}

// Types 7, 8 and 9 use frame 17; the others use 0. At 100 percent the padding is 7 and the loading
// panel is 140 + 14 = 154 square. A loaded 400 x 480 page gives 414 x 494. The error panel is 160
// square with frame style 4, and its size does not add the padding.
TEST_F(WebDialogTest, PanelsAndPageSizesFollowTheScale) {
    struct Row {
        int type;
        int frame;
    } rows[] = {{1, 0}, {4, 0}, {5, 0}, {10, 0}, {7, 17}, {8, 17}, {9, 17}};
    for (int scale : {100, 150}) {
        m_backend.SetScale(scale);
        const int pad = ScaleByPercent(7, scale);
        for (const Row& r : rows) {
            SCOPED_TRACE("type " + std::to_string(r.type) + " at " + std::to_string(scale));
            Run(r.type, {[&](SDlgWke& d) {
                             EXPECT_EQ(d.GetStylePadding(), CRect(pad, pad, pad, pad));
                             EXPECT_TRUE(d.IsLoadingShown());
                             EXPECT_FALSE(d.IsErrorShown());
                             const int loading = ScaleByPercent(140, scale) + 2 * pad;
                             EXPECT_EQ(WindowSize(d), CSize(loading, loading));
                             LoadWithContent(d, 400, 480);
                         },
                         [&](SDlgWke& d) {
                             EXPECT_FALSE(d.IsLoadingShown());
                             EXPECT_EQ(d.GetLoadResult(), 0);
                             // The caption stays collapsed: it adds no height to the plain frame.
                             EXPECT_EQ(WindowSize(d), CSize(400 * scale / 100 + 2 * pad, 480 * scale / 100 + 2 * pad));
                             EXPECT_EQ(d.GetFrameStyle(), r.frame);
                             EXPECT_EQ(d.GetWebView()->GetCorner(), r.frame);
                             // Fails the loaded page, so the next step sees the error panel that
                             // replaces it.
                             Page().Begin();
                             Page().Fail();
                         },
                         [&](SDlgWke& d) {
                             EXPECT_TRUE(d.IsErrorShown());
                             EXPECT_FALSE(d.GetWebView()->IsVisible());
                             const int error = ScaleByPercent(160, scale);
                             EXPECT_EQ(WindowSize(d), CSize(error, error));
                             EXPECT_EQ(d.GetFrameStyle(), 4);
                         }});
        }
    }
    m_backend.SetScale(100);
}

// The refresh button on the error panel reloads the page's own address, and the window takes the
// type's refresh size plus padding. Advancing the clock 50 000, more than the 31 000 that times
// out a first load below, neither stops the page nor shows the error again. Only the first failure
// is reported.
TEST_F(WebDialogTest, RefreshShowsTheFeedbackPageAtItsSizeWithoutTimeOut) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        m_reporter.reports.clear();
        const int pad = ScaleByPercent(7, scale);
        Run(10, {[&](SDlgWke&) {
                     Page().Begin();
                     Page().Fail();
                 },
                 [&](SDlgWke& d) {
                     ASSERT_TRUE(d.IsErrorShown());
                     ClickControl(m_backend, d, L"btn_flush");
                 },
                 [&](SDlgWke& d) {
                     EXPECT_FALSE(d.IsErrorShown());
                     EXPECT_FALSE(d.IsLoadingShown());
                     EXPECT_EQ(WindowSize(d),
                               CSize(ScaleByPercent(568, scale) + 2 * pad, ScaleByPercent(622, scale) + 2 * pad));
                     EXPECT_EQ(Page().GetLoads().back(), d.GetPageUrl());
                     m_backend.Advance(10 * 5000);
                 },
                 [&](SDlgWke& d) {
                     EXPECT_FALSE(d.IsErrorShown());
                     EXPECT_EQ(Page().GetStopCount(), 0);
                 }});
        EXPECT_EQ(m_reporter.reports.size(), 1u);
    }
    m_backend.SetScale(100);
    struct Size {
        int type;
        CSize size;
    } sizes[] = {{1, {400, 480}}, {4, {460, 560}}, {5, {750, 470}}, {10, {568, 622}}, {6, {400, 400}}, {8, {400, 400}}};
    for (const Size& row : sizes)
        EXPECT_EQ(SDlgWke::GetRefreshSize(row.type), row.size) << row.type;
}

// Both a failed load and one that never begins end in the error panel with load result -9999 and
// exactly one type "3" report. The report's JSON holds the page address base64-encoded.
TEST_F(WebDialogTest, FailureAndTimeOutShowTheErrorPanelAndReportOnce) {
    struct Row {
        const char* what;
        Step play;
    } rows[] = {
        {"failed",
         [&](SDlgWke&) {
             Page().Begin();
             Page().Fail();
         }},
        {"timed out", [&](SDlgWke&) { m_backend.Advance(10 * 3100); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_reporter.reports.clear();
        std::wstring url;
        Run(1, {r.play, [&](SDlgWke& d) {
                    url = d.GetPageUrl();
                    EXPECT_TRUE(d.IsErrorShown());
                    EXPECT_FALSE(d.IsLoadingShown());
                    EXPECT_EQ(d.GetLoadResult(), -9999);
                }});
        EXPECT_EQ(url, kLoginUrl);
        ASSERT_EQ(m_reporter.reports.size(), 1u);
        EXPECT_EQ(m_reporter.reports[0].first, L"3");
        CBase64Ex base64;
        EXPECT_EQ(m_reporter.reports[0].second, LR"({"button":"","ext_data":{"describe":"load_web_page_fail","url":")" +
                                                    base64.EncodeString(url) + LR"("},"type":"process","window":""})");
    }
}

TEST_F(WebDialogTest, ADpiChangeWhileLoadingRescalesTheLoadingPanelOnly) {
    // WM_DPICHANGED carries the new DPI in the high word of wParam: 150 percent gives 150 * 96 /
    // 100 = 144. The window's current rect is passed as the suggested one.
    auto dpiChange = [&](SDlgWke& d, int scale) {
        m_backend.SetScale(scale);
        CRect suggested = m_backend.GetRect(d.GetHwnd());
        SendMessageW(d.GetHwnd(), WM_DPICHANGED, static_cast<WPARAM>((scale * 96 / 100) << 16),
                     reinterpret_cast<LPARAM>(&suggested));
    };
    Run(1, {[&](SDlgWke& d) { dpiChange(d, 150); },
            [&](SDlgWke& d) {
                EXPECT_TRUE(d.IsLoadingShown());
                EXPECT_FALSE(d.IsErrorShown());
                const int loading = ScaleByPercent(140, 150) + 2 * ScaleByPercent(7, 150);
                EXPECT_EQ(WindowSize(d), CSize(loading, loading));
                LoadWithContent(d, 400, 480);
            },
            [&](SDlgWke& d) {
                // The loaded page follows the next change at its content size.
                Page().SetContentSize(CSize(400, 480));
                dpiChange(d, 100);
            },
            [&](SDlgWke& d) {
                EXPECT_FALSE(d.IsErrorShown());
                // The 400 x 480 content at 100 percent plus 2 * 7 padding gives 414 x 494.
                EXPECT_EQ(WindowSize(d), CSize(414, 494));
                Page().Begin();
                Page().Fail();
            },
            [&](SDlgWke& d) { dpiChange(d, 150); },
            [&](SDlgWke& d) {
                EXPECT_TRUE(d.IsErrorShown());
                // The error panel at 150 percent is 160 * 1.5 = 240 square.
                EXPECT_EQ(WindowSize(d), CSize(240, 240));
            }});
    // The failure was reported once; the changes reported nothing.
    EXPECT_EQ(m_reporter.reports.size(), 1u);
    m_backend.SetScale(100);
}

TEST_F(WebDialogTest, WithoutAViewOrAnAddressTheErrorPanelShowsAtOnce) {
    // A wrapper without its library is what an empty address comes from.
    const auto previous = CBLLAccount::SetLoadFailureHandler([](const std::wstring&, const std::wstring&, int) {});
    struct Row {
        const char* what;
        bool views;
        bool library;
    } rows[] = {{"no web view", false, true}, {"no address", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_backend.SetWebViewsAvailable(r.views);
        if (!r.library)
            m_account = std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(nullptr));
        m_reporter.reports.clear();
        EXPECT_EQ(Run(1, {[&](SDlgWke& d) {
                              EXPECT_TRUE(d.IsErrorShown());
                              EXPECT_FALSE(d.IsLoadingShown());
                              // The error panel shows at once, at 160 square, before any load or
                              // time-out.
                              EXPECT_EQ(WindowSize(d), CSize(160, 160));
                              EXPECT_EQ(d.GetWebView() != nullptr, r.views);
                              m_backend.Advance(10 * 5000);
                          },
                          [&](SDlgWke& d) {
                              // Refresh cannot help without a view or an address, so the error
                              // panel stays. btn_close then ends the run with 2, and nothing is
                              // reported.
                              ClickControl(m_backend, d, L"btn_flush");
                              EXPECT_TRUE(d.IsErrorShown());
                          },
                          [&](SDlgWke& d) { ClickControl(m_backend, d, L"btn_close"); }}),
                  2);
        EXPECT_TRUE(m_reporter.reports.empty());
    }
    m_backend.SetWebViewsAvailable(true);
    CBLLAccount::SetLoadFailureHandler(previous);
}

TEST_F(WebDialogTest, CustomerServiceLinkOpensTheServiceLinkOfTheProduct) {
    Run(1, {[&](SDlgWke&) {
                Page().Begin();
                Page().Fail();
            },
            [&](SDlgWke& d) { ClickControl(m_backend, d, L"btn_fail_cutomer"); }});
    // The customer-service button asks the account root for the service link exactly once.
    EXPECT_EQ(std::count(m_root->calls.begin(), m_root->calls.end(), L"url.9 pc_button"), 1);
}

// RunScript returns false when no dialog is running. During RunModal, GetCurrent names the running
// dialog, and the script reaches that dialog's page. Code -3 ends the run with 1, after which
// GetCurrent is null again.
TEST_F(WebDialogTest, TheRunnerRunsScriptsInTheDialogRunningNow) {
    CWebDialogRunner runner(*m_account, m_statistics, m_opener);
    EXPECT_FALSE(runner.RunScript(L"a()"));
    bool ran = false;
    int type = 0;
    std::vector<std::wstring> scripts;
    CLoopScript script([&] {
        ASSERT_NE(runner.GetCurrent(), nullptr);
        type = runner.GetCurrent()->GetPageType();
        ran = runner.RunScript(L"refresh()");
        scripts = Page().GetScripts();
        Page().CallFunction(L"jsLoginDlgNotify", {L"-3", L""});
    });
    EXPECT_EQ(runner.RunModal(nullptr, m_mainWnd, 1), 1);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(ran);
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), L"refresh()"), scripts.end());
    EXPECT_EQ(runner.GetCurrent(), nullptr);
    EXPECT_FALSE(runner.RunScript(L"a()"));
    // The failed-files box's customer-service link, on the account's server when it names none.
    runner.OpenProductLink(L"Tarvo文字语音转换软件", L"pc_button", 0, L"");
    EXPECT_EQ(m_root->calls.back(), L"url.9 pc_button");
}

TEST_F(WebDialogTest, TheFailedFilesBoxOpensTheFeedbackPageThroughTheRunner) {
    CFakeEngineDialogs others;
    CKitEngineDialogs dialogs(others);
    int feedbackType = 0;
    int boxResult = 0;
    {
        CWebDialogRunner runner(*m_account, m_statistics, m_opener);
        runner.LinkFailedFilesBox(&dialogs);
        // In the box: its feedback button runs the page, whose close button ends it; then OK.
        CLoopScript inBox([&] {
            // The failed-files box is the back end's active window while its loop runs.
            auto* box = dynamic_cast<SDlgBase*>(SHostWnd::FromHwnd(m_backend.GetActive()));
            ASSERT_NE(box, nullptr);
            CLoopScript inPage([&] {
                ASSERT_NE(runner.GetCurrent(), nullptr);
                feedbackType = runner.GetCurrent()->GetPageType();
                Page().CallFunction(L"fb_close", {});
            });
            // The box's btn_cancel opens the feedback page through the runner and returns once
            // fb_close ends that page. EndDialog then closes the box, and Show returns 1.
            ClickControlIn(m_backend, *box, L"btn_cancel");
            box->EndDialog(IDOK);
        });
        IFailedFilesBox::Content content;
        content.reasons[L"网络错误"] = {L"a.mp3"};
        boxResult = dialogs.GetFailedFilesBox().Show(nullptr, content);
    }
    EXPECT_EQ(feedbackType, 10);
    EXPECT_EQ(boxResult, 1);
    EXPECT_TRUE(m_backend.GetWebViews().empty()) << "the page's view went with its dialog";
}

// Each page's window and its caption say which page it is; a reload as another page retitles it.
TEST_F(WebDialogTest, EachPagesWindowIsTitledAfterThePage) {
    const struct {
        int type;
        const wchar_t* title;
    } rows[] = {{1, L"登录"},     {7, L"登录"},     {8, L"注册"},     {4, L"个人中心"},
                {9, L"个人中心"}, {5, L"关于我们"}, {10, L"问题反馈"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        std::wstring native, own, caption;
        Run(row.type, {[&](SDlgWke& d) {
                native = m_backend.GetTitle(d.GetHwnd());
                own = d.GetTitle();
                SWindow* title = d.FindChildByName(L"title_name");
                caption = title ? title->GetWindowText() : L"(none)";
                d.EndDialog(1);
            }});
        // The native window title, the dialog's own title and the caption's text all name the page
        // type.
        EXPECT_EQ(native, row.title);
        EXPECT_EQ(own, row.title);
        EXPECT_EQ(caption, row.title);
    }
    // The login page asks for the registration page (12), and that one for the login (14).
    std::vector<std::wstring> titles;
    // Code 12 turns the sign-in page into registration, and code 14 turns it back to the sign-in
    // page; each change retitles the window.
    Run(1, {[&](SDlgWke& d) {
                titles.push_back(m_backend.GetTitle(d.GetHwnd()));
                d.RunScriptFunction(L"jsLoginDlgNotify", {L"12", L""});
            },
            [&](SDlgWke& d) {
                titles.push_back(m_backend.GetTitle(d.GetHwnd()));
                d.RunScriptFunction(L"jsLoginDlgNotify", {L"14", L""});
            },
            [&](SDlgWke& d) {
                titles.push_back(m_backend.GetTitle(d.GetHwnd()));
                d.EndDialog(1);
            }});
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"登录", L"注册", L"登录"}));
}

// An address a page asks to open that no browser opens, and "联系客服" without a link, are told
// in the tip box over the dialog.
TEST_F(WebDialogTest, WhatDoesNotOpenIsTold) {
    // The opener is made to fail, yet the address is still recorded as asked. The tip box belongs
    // to the dialog and shows the address on its second line.
    m_opener.starts = false;
    std::vector<CRecordingTipBox::Shown> shown;
    HWND dialog = nullptr;
    Run(5, {[&](SDlgWke& d) {
                dialog = d.GetHwnd();
                d.RunScriptFunction(L"jsAboutDlgNotify", {L"2", L"https://about.test/more"});
            },
            [&](SDlgWke&) { shown = m_tips.GetShown(); }});
    EXPECT_EQ(m_opener.opened, std::vector<std::wstring>{L"https://about.test/more"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, dialog);
    EXPECT_EQ((std::vector<std::wstring>{shown[0].title, shown[0].firstLine, shown[0].secondLine, shown[0].okText,
                                         shown[0].cancelText}),
              (std::vector<std::wstring>{L"提示", L"无法打开网页", L"https://about.test/more", L"确定", L""}));

    // A page's address that is no web address stays ignored, and is not told.
    m_tips = CRecordingTipBox();
    // Non-web addresses are neither opened nor reported in a tip.
    Run(10, {[&](SDlgWke& d) { d.RunScriptFunction(L"fb_OpenUrl", {L"file:///etc/passwd"}); }, [](SDlgWke&) {}});
    EXPECT_TRUE(m_tips.GetShown().empty());

    // The error panel's "联系客服" when the service link does not open.
    m_tips = CRecordingTipBox();
    // A service-link answer of 0 means the link did not open, which shows the same tip.
    m_root->serviceLinkAnswer = 0;
    Run(1, {[&](SDlgWke&) {
                Page().Begin();
                Page().Fail();
            },
            [&](SDlgWke& d) { ClickControl(m_backend, d, L"btn_fail_cutomer"); }});
    ASSERT_EQ(m_tips.GetShown().size(), 1u);
    EXPECT_EQ(m_tips.GetShown()[0].firstLine, L"无法打开网页");
}

// The stand-in services' account pages, as a person trying the program meets them in the web
// dialog: the dialog of each page type loads its page, the page offers a close control ("×",
// titled "关闭"), and what the control runs is a call of a function the dialog binds for that
// page, which ends the run as a close (8) — from the user centre without signing out.
TEST_F(WebDialogTest, EachStandInAccountPageClosesThroughAFunctionItsDialogBinds) {
    // For each page type: the page's close button is found by its id, its label, title and onclick
    // are checked, and the onclick call is split. The dialog then loads the page, checks that the
    // called function is bound, and expects the call to end the run with 8.
    struct Row {
        const char* name;
        int type;
        const char* path;
    } rows[] = {
        {"sign-in", 1, "/Index/UserLogin/DoMergeLogin"},      {"rounded sign-in", 7, "/Index/UserLogin/DoMergeLogin"},
        {"registration", 8, "/Index/UserLogin/DoRegister"},   {"user centre", 4, "/Index/UserLogin/UserCenterMid"},
        {"user centre", 9, "/Index/UserLogin/UserCenterMid"}, {"about", 5, "/Index/UserLogin/About"},
        {"feedback", 10, "/QuestionAdvice/questionAdvice"},
    };
    const auto pages = CPageServerStandIn::AccountPages();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " type " + std::to_string(row.type));
        // The page server's account pages are matched by exact path.
        const auto page = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.first == row.path; });
        ASSERT_NE(page, pages.end()) << "no stand-in page at " << row.path;
        const std::string html = CPageServerStandIn::Html(page->second);
        const size_t control = html.find(std::string("<button id=\"") + CPageServerStandIn::kCloseId + "\"");
        ASSERT_NE(control, std::string::npos) << "the page has no close control";
        // The button's text runs from its opening tag up to its closing tag, and the label is
        // everything after the first '>'.
        const std::string button = html.substr(control, html.find("</button>", control) - control);
        const std::string label = button.substr(button.find('>') + 1);
        EXPECT_TRUE(label == "×" || label == "关闭") << label;
        EXPECT_NE(button.find(" title=\"关闭\""), std::string::npos) << button;
        const std::string& onclick = page->second.closeCall;
        ASSERT_NE(button.find(" onclick=\"" + onclick + "\""), std::string::npos) << button;
        std::wstring function;
        std::vector<std::wstring> args;
        SplitCall(onclick, &function, &args);
        // The ASSERT inside SplitCall only returns from SplitCall, so its failure has to be
        // checked here before continuing.
        ASSERT_FALSE(HasFatalFailure());

        std::wstring loaded;
        bool bound = false;
        const int result = Run(row.type, {[&](SDlgWke& d) {
                                              loaded = d.GetPageUrl();
                                              LoadWithContent(d, page->second.width, page->second.height);
                                          },
                                          [&](SDlgWke&) {
                                              bound = Page().IsBound(function);
                                              Page().CallFunction(function, args);
                                          }});
        // The loaded address must contain the page's path followed directly by its query.
        EXPECT_NE(loaded.find(Utf82Unicode(std::string(row.path) + "?")), std::wstring::npos) << Unicode2Utf8(loaded);
        EXPECT_TRUE(bound) << onclick << " calls a function the dialog does not bind";
        EXPECT_EQ(result, 8) << onclick;
    }
}

}  // namespace
}  // namespace SOUI
