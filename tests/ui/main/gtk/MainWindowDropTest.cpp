// Files dragged from another client onto the main window's drop areas on the
// GTK back end, with the pointer driven through the X server (XTEST).
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "engine/FeatureNames.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/GtkDragSource.h"
#include "tests/ui/main/gtk/MainWindowGtkFixture.h"

namespace SOUI {
namespace {

// The main window with its import dialog recorded instead of run.
class CImportRecordingMainDlg : public CMainDlg {
public:
    using CMainDlg::CMainDlg;
    // One entry per RunImportDialog call, holding the dropped paths in order; features holds the
    // feature of the same call at the same index.
    std::vector<std::vector<std::wstring>> imports;
    std::vector<std::wstring> features;

protected:
    // The call is recorded instead of running a modal dialog, so a drop returns at once and the
    // test can read what it carried.
    void RunImportDialog(const std::vector<std::wstring>& paths, const std::wstring& feature) override {
        imports.push_back(paths);
        features.push_back(feature);
    }
};

class MainWindowDropTest : public MainWindowGtkTest {
protected:
    void SetUp() override {
        MainWindowGtkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_engine = MakeEngine();
        m_dlg = MakeMainDlg<CImportRecordingMainDlg>(*m_engine);
        ASSERT_TRUE(m_dlg);
        // The drag needs a mapped, viewable window under the pointer, otherwise X delivers the
        // motion elsewhere.
        ASSERT_TRUE(PumpUntil([&] {
            auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(m_dlg->GetHwnd()));
            GdkWindow* w = widget ? gtk_widget_get_window(widget) : nullptr;
            return m_dlg->IsWindowVisible() && w && gdk_window_is_viewable(w);
        }));
    }
    void TearDown() override {
        // The dialog is dropped before the engine it was made from.
        m_dlg.reset();
        m_engine.reset();
        MainWindowGtkTest::TearDown();
    }
    static void Pump(int ms) {
        // The predicate never holds, so the loop always runs the full ms; the drag source calls
        // this between its pointer steps.
        PumpUntil([] { return false; }, std::chrono::milliseconds(ms));
    }
    // The middle of a control of the main window, in screen pixels.
    CPoint ScreenCentre(const wchar_t* name) const {
        SWindow* window = m_dlg->FindChildByName(name);
        EXPECT_NE(window, nullptr);
        if (!window)
            return CPoint();
        CPoint pt = window->GetWindowRect().CenterPoint();
        // The window rect is relative to the host window, so the host's native origin is added to
        // get screen pixels.
        pt.Offset(m_dlg->GetNativeRect().left, m_dlg->GetNativeRect().top);
        return pt;
    }
    // A file of the temporary home and its URI.
    std::wstring File(const std::string& name, std::string* uri) {
        EXPECT_TRUE(m_home.WriteFile(name, "media"));
        gchar* text = g_filename_to_uri(m_home.File(name).c_str(), nullptr, nullptr);
        *uri += std::string(text) + "\r\n";
        g_free(text);
        return platform::Utf8ToWide(m_home.File(name));
    }
    // A source window beside the main window, clear of it.
    CPoint SourcePlace() const {
        const CRect rect = m_dlg->GetNativeRect();
        // With at least 110 pixels free on the left, the source sits at x 0; otherwise it sits 10
        // pixels right of the window.
        return rect.left >= 110 ? CPoint(0, rect.top) : CPoint(rect.right + 10, rect.top);
    }

    std::unique_ptr<CBLLMain> m_engine;
    std::unique_ptr<CImportRecordingMainDlg> m_dlg;
};

TEST_F(MainWindowDropTest, FilesDroppedOnTheVideoAreaReachTheEngineAndTheSourceGetsLink) {
    m_dlg->OnVideoPage();
    std::string uris;
    const std::vector<std::wstring> files = {File("first clip.mp4", &uris), File("second.mp4", &uris)};
    const CPoint place = SourcePlace();
    // Move, copy and link are all offered; the area must pick link.
    GtkDragSource source(uris, GDK_ACTION_MOVE | GDK_ACTION_COPY | GDK_ACTION_LINK, place.x, place.y);
    ASSERT_TRUE(PumpUntil([&] { return source.IsShown(); }));
    SWindow* area = m_dlg->FindChildByName(L"btn_video_addfile");
    ASSERT_TRUE(area && area->IsVisible(true));
    const CPoint target = ScreenCentre(L"btn_video_addfile");

    source.Press(Pump);
    source.MoveTo(target.x, target.y, Pump);
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->GetDropTargets().GetDragTarget() == area; }));
    // The area answers with link among the three actions offered.
    EXPECT_TRUE(PumpUntil([&] { return source.GetAction() == GDK_ACTION_LINK; }));
    // Back over the source: the area is left.
    source.MoveTo(place.x + 50, place.y + 50, Pump);
    EXPECT_TRUE(PumpUntil([&] { return m_dlg->GetDropTargets().GetDragTarget() == nullptr; }));
    EXPECT_TRUE(m_dlg->imports.empty());
    source.MoveTo(target.x, target.y, Pump);
    ASSERT_TRUE(PumpUntil([&] { return source.GetAction() == GDK_ACTION_LINK; }));
    source.Release();
    ASSERT_TRUE(PumpUntil([&] { return !m_dlg->imports.empty(); }));
    // Both files arrive in the order of the URI list, for the video feature.
    EXPECT_EQ(m_dlg->imports[0], files);
    EXPECT_EQ(m_dlg->features[0], kFeatureVideo);
    EXPECT_TRUE(PumpUntil([&] { return source.IsEnded(); }));
    EXPECT_EQ(source.GetEndAction(), GDK_ACTION_LINK);
    // A move would ask the source to delete its data; link asks nothing of it.
    EXPECT_EQ(source.GetDeleteCount(), 0);
    EXPECT_EQ(m_dlg->GetDropTargets().GetDragTarget(), nullptr);
}

TEST_F(MainWindowDropTest, TheAreaOfAHiddenPageGetsNothing) {
    m_dlg->OnVideoPage();
    // The point is taken while the video page shows, so it lies where the area was.
    const CPoint target = ScreenCentre(L"btn_video_addfile");
    m_dlg->OnSingleVoicePage();  // the file pages go, their drop areas with them
    ASSERT_FALSE(m_dlg->FindChildByName(L"btn_video_addfile")->IsVisible(true));
    std::string uris;
    File("clip.mp4", &uris);
    const CPoint place = SourcePlace();
    GtkDragSource source(uris, GDK_ACTION_COPY | GDK_ACTION_LINK, place.x, place.y);
    ASSERT_TRUE(PumpUntil([&] { return source.IsShown(); }));
    source.Press(Pump);
    source.MoveTo(target.x, target.y, Pump);
    // The pump covers the full 200 ms; nothing accepts there, so the action stays 0 and no target
    // is set.
    Pump(200);
    EXPECT_EQ(source.GetAction(), 0);
    EXPECT_EQ(m_dlg->GetDropTargets().GetDragTarget(), nullptr);
    source.Release();
    EXPECT_TRUE(PumpUntil([&] { return source.IsEnded(); }));
    // With no target accepting, the drop ends as failed.
    EXPECT_TRUE(source.IsFailed());
    // The short pump after the end gives any late import the time to show before the check.
    Pump(100);
    EXPECT_TRUE(m_dlg->imports.empty());
}

}  // namespace
}  // namespace SOUI
