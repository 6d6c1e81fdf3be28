#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {
namespace {

class KitHeadlessBackendTest : public KitTest {
protected:
    KitHeadlessBackendTest() {
        AddResource(L"LAYOUT", L"w", R"(<SOUI size="100,60"><root/></SOUI>)");
        m_backend.SetWorkArea(CRect(0, 0, 640, 480));
    }
    HWND MakeShown() {
        m_host = std::make_unique<SHostWnd>(L"LAYOUT:w");
        HWND hwnd = m_host->Create(nullptr, 10, 20);
        m_host->ShowWindow(SW_SHOW);
        return hwnd;
    }
    std::unique_ptr<SHostWnd> m_host;
};

TEST_F(KitHeadlessBackendTest, WindowStatesAreRecordedAndTheHostFollowsMaximise) {
    const HWND hwnd = MakeShown();
    const CRect normal(10, 20, 110, 80);
    ASSERT_EQ(m_host->GetNativeRect(), normal);
    struct Row {
        const char* step;
        void (IKitBackend::*call)(HWND);
        bool minimized, maximized;
        CRect rect;
    } rows[] = {
        {"maximise", &IKitBackend::MaximizeNative, false, true, CRect(0, 0, 640, 480)},
        {"maximise again", &IKitBackend::MaximizeNative, false, true, CRect(0, 0, 640, 480)},
        {"minimise while maximised", &IKitBackend::MinimizeNative, true, true, CRect(0, 0, 640, 480)},
        {"restore", &IKitBackend::RestoreNative, false, false, normal},
        {"restore again", &IKitBackend::RestoreNative, false, false, normal},
        {"minimise", &IKitBackend::MinimizeNative, true, false, normal},
        {"restore from minimised", &IKitBackend::RestoreNative, false, false, normal},
    };
    IKitBackend& backend = m_backend;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        (backend.*r.call)(hwnd);
        EXPECT_EQ(backend.IsNativeMinimized(hwnd), r.minimized);
        EXPECT_EQ(backend.IsNativeMaximized(hwnd), r.maximized);
        EXPECT_EQ(m_host->GetNativeRect(), r.rect);
        EXPECT_EQ(m_backend.GetRect(hwnd), r.rect);
    }
    // Unknown windows change nothing and answer false.
    backend.MinimizeNative(nullptr);
    EXPECT_FALSE(backend.IsNativeMinimized(nullptr));
    EXPECT_FALSE(backend.PresentNative(nullptr));
}

TEST_F(KitHeadlessBackendTest, PresentShowsRestoresAndActivates) {
    const HWND hwnd = MakeShown();
    m_backend.MinimizeNative(hwnd);
    EXPECT_EQ(m_backend.GetActive(), nullptr);
    EXPECT_TRUE(m_backend.PresentNative(hwnd));
    EXPECT_FALSE(m_backend.IsNativeMinimized(hwnd));
    EXPECT_EQ(m_backend.GetActive(), hwnd);
    EXPECT_EQ(m_backend.GetPresentCount(hwnd), 1);
    m_host->ShowWindow(SW_HIDE);
    EXPECT_TRUE(m_backend.PresentNative(hwnd));
    EXPECT_TRUE(m_backend.IsVisible(hwnd));
    EXPECT_EQ(m_backend.GetPresentCount(hwnd), 2);
}

TEST_F(KitHeadlessBackendTest, AMoveNeedsTheLeftButtonHeldAndTakesItsRelease) {
    const HWND hwnd = MakeShown();
    EXPECT_FALSE(m_backend.BeginNativeMove(hwnd));  // no press
    EXPECT_TRUE(m_backend.LButtonDown(hwnd, 5, 5));
    EXPECT_TRUE(m_backend.BeginNativeMove(hwnd));
    EXPECT_FALSE(m_backend.BeginNativeMove(hwnd));  // the press is taken
    EXPECT_EQ(m_backend.GetMoveCount(hwnd), 1);
    m_host->ShowWindow(SW_HIDE);
    EXPECT_FALSE(m_backend.LButtonDown(hwnd, 5, 5));
    EXPECT_FALSE(m_backend.BeginNativeMove(hwnd));  // hidden
}

TEST_F(KitHeadlessBackendTest, ClipboardRequestsAnswerAtOnceOrWhenReleased) {
    IKitBackend& backend = m_backend;
    backend.SetClipboardText(L"第一");
    std::vector<std::wstring> answers;
    auto record = [&answers](bool ok, const std::wstring& text) { answers.push_back(ok ? text : L"<none>"); };
    backend.RequestClipboardText(record);
    EXPECT_EQ(answers, std::vector<std::wstring>{L"第一"});
    m_backend.SetClipboardDeferred(true);
    backend.RequestClipboardText(record);
    backend.RequestClipboardText(record);
    EXPECT_EQ(answers.size(), 1u);
    backend.SetClipboardText(L"第二");
    EXPECT_EQ(m_backend.AnswerClipboardRequests(), 2u);
    EXPECT_EQ(answers, (std::vector<std::wstring>{L"第一", L"第二", L"第二"}));
    EXPECT_EQ(m_backend.AnswerClipboardRequests(), 0u);
}

TEST_F(KitHeadlessBackendTest, AFileChooserRunsItsHandlerAndIsCancellableFromOutside) {
    IKitBackend& backend = m_backend;
    std::vector<std::wstring> paths;
    FileChooserRequest request;
    request.multiSelect = true;
    EXPECT_FALSE(backend.ChooseFiles(request, &paths));  // no handler: cancelled
    EXPECT_FALSE(backend.CancelFileChooser());           // none open
    struct Row {
        const char* what;
        bool cancelInside;
        std::vector<std::wstring> chosen;
        bool result;
    } rows[] = {
        {"picked", false, {L"/a.txt", L"/b.txt"}, true},
        {"cancelled from outside", true, {L"/a.txt"}, false},
        {"nothing picked", false, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        bool sawMulti = false;
        m_backend.SetFileChooserHandler([&](const FileChooserRequest& req, std::vector<std::wstring>* out) {
            sawMulti = req.multiSelect;
            EXPECT_TRUE(m_backend.IsFileChooserOpen());
            EXPECT_FALSE(backend.ChooseFiles(req, out));  // one at a time
            if (r.cancelInside) {
                EXPECT_TRUE(backend.CancelFileChooser());
            }
            *out = r.chosen;
            return true;
        });
        paths.clear();
        EXPECT_EQ(backend.ChooseFiles(request, &paths), r.result);
        EXPECT_TRUE(sawMulti);
        EXPECT_EQ(paths, r.result ? r.chosen : std::vector<std::wstring>{});
        EXPECT_FALSE(m_backend.IsFileChooserOpen());
    }
}

}  // namespace
}  // namespace SOUI
