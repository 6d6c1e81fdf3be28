/*
 * Tests file drops at two levels. CDropTarget alone, with a recording handler, must choose its
 * effect from the effects offered, pass only local paths on, whole and in order, and refuse
 * everything else with S_FALSE. The main dialog on the headless back end takes drops through
 * m_backend.DropFiles at named controls, and the imports it records, with their features, are
 * checked after Drain. The window's IHostDragHandler is checked as the dialog's drop targets, and
 * the empty drop areas are compared with reference pictures.
 */
#include <gtest/gtest.h>

#include "engine/FeatureNames.h"
#include "engine/IPageLogic.h"
#include "platform/kit/IHostDragHandler.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "ui/main/files/CDropTarget.h"

namespace SOUI {
namespace {

// Each call stores the whole path list it got and answers 1.
class CRecordingDropHandler : public IFileDropHandler {
public:
    int OnDropFiles(const std::vector<std::wstring>& paths) override {
        drops.push_back(paths);
        return 1;
    }
    std::vector<std::vector<std::wstring>> drops;
};

// LINK is preferred when offered, then COPY; MOVE alone, or nothing, is refused. Drop returns S_OK
// and calls the handler only when the effect is not NONE.
TEST(DropTargetTest, AnswersLinkWhenOfferedElseCopyAndNeverMove) {
    struct Case {
        DWORD offered;
        DWORD effect;
    };
    const Case cases[] = {
        {KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_MOVE | KIT_DROPEFFECT_LINK, KIT_DROPEFFECT_LINK},
        {KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_MOVE, KIT_DROPEFFECT_COPY},
        {KIT_DROPEFFECT_MOVE, KIT_DROPEFFECT_NONE},
        {KIT_DROPEFFECT_NONE, KIT_DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        CRecordingDropHandler handler;
        SAutoRefPtr<CDropTarget> target = SAutoRefPtr<CDropTarget>::Adopt(new CDropTarget(&handler));
        const std::vector<std::wstring> paths = {L"/srv/a.mp3"};
        EXPECT_EQ(target->DragEnter(paths, c.offered, CPoint()), c.effect);
        EXPECT_EQ(target->DragOver(c.offered, CPoint()), c.effect);
        // 99 shows that Drop writes the effect even when it refuses the drop.
        DWORD effect = 99;
        EXPECT_EQ(target->Drop(paths, c.offered, CPoint(), &effect), c.effect ? S_OK : S_FALSE);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(handler.drops.size(), c.effect ? 1u : 0u);
    }
}

// Web addresses and plain text are dropped from the list. A mixed drop passes on only its local
// path, a path far longer than MAX_PATH passes whole, and an empty list is refused.
TEST(DropTargetTest, OnlyLocalPathsReachTheHandlerWholeAndInOrder) {
    struct Case {
        std::vector<std::wstring> paths;
        std::vector<std::wstring> handed;  // empty: refused
    };
    const std::wstring longPath = L"/srv/" + std::wstring(300, L'x') + L".mp3";
    const Case cases[] = {
        {{L"/srv/b.mp3", L"/srv/a b/音频.wav"}, {L"/srv/b.mp3", L"/srv/a b/音频.wav"}},
        {{L"http://example.test/a.mp3"}, {}},
        {{L"just some text"}, {}},
        {{L"http://example.test/a.mp3", L"/srv/c.mp3"}, {L"/srv/c.mp3"}},
        {{longPath}, {longPath}},
        {{}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CRecordingDropHandler handler;
        SAutoRefPtr<CDropTarget> target = SAutoRefPtr<CDropTarget>::Adopt(new CDropTarget(&handler));
        DWORD effect = 99;
        const HRESULT hr = target->Drop(cases[i].paths, KIT_DROPEFFECT_COPY, CPoint(), &effect);
        if (cases[i].handed.empty()) {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(effect, static_cast<DWORD>(KIT_DROPEFFECT_NONE));
            EXPECT_TRUE(handler.drops.empty());
        } else {
            EXPECT_EQ(hr, S_OK);
            ASSERT_EQ(handler.drops.size(), 1u);
            EXPECT_EQ(handler.drops[0], cases[i].handed);
        }
    }
}

class FileDropTest : public MainDlgTest {
protected:
    // Drops the paths at the centre of the named control; the window's answer.
    bool DropOn(const wchar_t* name, const std::vector<std::wstring>& paths) {
        SWindow* window = Child(name);
        EXPECT_NE(window, nullptr);
        const CPoint pt = window->GetWindowRect().CenterPoint();
        // DropFiles answers whether the window took the drop; Drain then lets any posted import
        // work run before the caller checks.
        const bool taken = m_backend.DropFiles(m_dlg->GetHwnd(), pt.x, pt.y, paths);
        Drain();
        return taken;
    }
    // The file is written first so that the dropped path exists; the wide path to it is returned.
    std::wstring Media(const std::string& name) {
        EXPECT_TRUE(m_home.WriteFile(name, "media"));
        return platform::Utf8ToWide(m_home.File(name));
    }
};

// The video page is checked, then the list page is shown, so the drop lands on "lv_voice" and must
// be imported with kFeatureVideo.
TEST_F(FileDropTest, FilesOnTheListWithTheVideoPageCheckedReachTheVideoList) {
    MakeMainDlg();
    m_dlg->ShowWindow(SW_SHOW);
    Click(L"btn_video2text");
    m_dlg->SetVoicePage(IPageLogic::kVoicePageList);
    m_dlg->Paint();
    const std::wstring file = Media("clip.mp4");
    EXPECT_TRUE(DropOn(L"lv_voice", {file}));
    ASSERT_EQ(m_dlg->imports.size(), 1u);
    EXPECT_EQ(m_dlg->imports[0], std::vector<std::wstring>{file});
    EXPECT_EQ(m_dlg->importFeatures[0], kFeatureVideo);
}

TEST_F(FileDropTest, TheDropAreasOfThePagesTakeFiles) {
    MakeMainDlg();
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->Paint();
    const std::wstring file = Media("talk.mp3");
    EXPECT_TRUE(DropOn(L"btn_audio_addfile", {file}));
    ASSERT_EQ(m_dlg->importFeatures.size(), 1u);
    EXPECT_EQ(m_dlg->importFeatures[0], kFeatureAudio);
    // All five drop areas of the pages are registered with the dialog's drop targets.
    for (const wchar_t* name :
         {L"btn_audio_addfile", L"btn_video_addfile", L"btn_long_addfile", L"lv_voice", L"lv_longtext"})
        EXPECT_TRUE(m_dlg->GetDropTargets().IsRegistered(Child(name))) << platform::WideToUtf8(name);
}

// A refused drop must import nothing and show no tip box and no system box.
TEST_F(FileDropTest, TextAndWebAddressesAreRefusedSilently) {
    MakeMainDlg();
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->Paint();
    for (const std::vector<std::wstring>& drop :
         {std::vector<std::wstring>{L"some dragged text"}, std::vector<std::wstring>{L"http://example.test/a.mp3"}}) {
        SCOPED_TRACE(platform::WideToUtf8(drop[0]));
        EXPECT_FALSE(DropOn(L"btn_audio_addfile", drop));
    }
    EXPECT_TRUE(m_dlg->imports.empty());
    EXPECT_TRUE(m_dialogs.tipBox.GetShown().empty());
    EXPECT_TRUE(m_systemBoxes.empty());
}

TEST_F(FileDropTest, AHiddenDropAreaGetsNothing) {
    MakeMainDlg();
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->Paint();
    SWindow* area = Child(L"btn_audio_addfile");
    // The centre is taken while the area still shows, so the same point is used after it is
    // hidden.
    const CPoint pt = area->GetWindowRect().CenterPoint();
    area->SetVisible(false, true);
    m_dlg->Paint();
    EXPECT_FALSE(m_backend.DropFiles(m_dlg->GetHwnd(), pt.x, pt.y, {Media("talk.mp3")}));
    Drain();
    EXPECT_TRUE(m_dlg->imports.empty());
    // The list page's list is hidden while the drop area shows.
    SWindow* list = Child(L"lv_voice");
    EXPECT_FALSE(list->IsVisible(true));
    std::vector<std::wstring> paths = {Media("b.mp3")};
    DWORD effect = 99;
    // Dropping straight onto the hidden list through the drop targets is refused as well.
    EXPECT_FALSE(m_dlg->GetDropTargets().Drop(list, paths, KIT_DROPEFFECT_COPY, CPoint(), &effect));
    Drain();
    EXPECT_TRUE(m_dlg->imports.empty());
}

// Offered COPY, MOVE and LINK, the handler answers LINK over a shown area with a local file, and
// NONE over the left bar or for a web address.
TEST_F(FileDropTest, TheWindowsDragHandlerAnswersLinkOverAShownAreaOnly) {
    MakeMainDlg();
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->OnAudioPage();
    m_dlg->Paint();
    IHostDragHandler* handler = IHostDragHandler::Get(m_dlg->GetHwnd());
    ASSERT_EQ(handler, &m_dlg->GetDropTargets());
    const std::vector<std::wstring> paths = {Media("talk.mp3")};
    const DWORD offered = KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_MOVE | KIT_DROPEFFECT_LINK;
    const CPoint area = Child(L"btn_audio_addfile")->GetWindowRect().CenterPoint();
    const CPoint bar = Child(L"btn_audio2text")->GetWindowRect().CenterPoint();
    struct Step {
        const char* where;
        CPoint pt;
        std::vector<std::wstring> paths;
        DWORD effect;
    } steps[] = {
        {"the audio area", area, paths, KIT_DROPEFFECT_LINK},
        {"the left bar", bar, paths, KIT_DROPEFFECT_NONE},
        {"the area with a web address", area, {L"http://example.test/a.mp3"}, KIT_DROPEFFECT_NONE},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        // DragLeave before each step, so each step starts a new drag and is not judged by the one
        // before.
        handler->DragLeave();
        EXPECT_EQ(handler->DragOver(step.paths, offered, step.pt), step.effect);
    }
    handler->DragLeave();
    // After DragLeave no drag target is kept.
    EXPECT_EQ(m_dlg->GetDropTargets().GetDragTarget(), nullptr);
    // With only COPY offered, the answer is COPY, and the drop that follows is imported.
    EXPECT_EQ(handler->DragOver(paths, KIT_DROPEFFECT_COPY, area), static_cast<DWORD>(KIT_DROPEFFECT_COPY));
    EXPECT_TRUE(handler->Drop(paths, KIT_DROPEFFECT_COPY, area));
    Drain();
    ASSERT_EQ(m_dlg->imports.size(), 1u);
    EXPECT_EQ(m_dlg->imports[0], paths);
}

TEST_F(FileDropTest, EmptyDropAreasMatchTheirReferencePicturesAtOneHundredAndOneHundredFiftyPercent) {
    const struct {
        const char* name;
        void (CUIMain::*show)();
        const wchar_t* area;
    } pages[] = {
        // The audio and video pages show the same area.
        {"drop_area_voice_", &CUIMain::OnAudioPage, L"btn_audio_addfile"},
        {"drop_area_voice_", &CUIMain::OnVideoPage, L"btn_video_addfile"},
        {"drop_area_long_text_", &CUIMain::OnLongTextPage, L"btn_long_addfile"},
    };
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        MakeMainDlg();
        m_dlg->ShowWindow(SW_SHOW);
        for (const auto& page : pages) {
            SCOPED_TRACE(page.name);
            (m_dlg.get()->*page.show)();
            m_dlg->Paint();
            SWindow* area = Child(page.area);
            ASSERT_TRUE(area && area->IsVisible(true));
            BitmapPtr shot = m_backend.Capture(m_dlg->GetHwnd());
            ASSERT_TRUE(shot);
            const CRect rc = area->GetWindowRect();
            // The crop starts rc.top rows of GetWidth() pixels plus rc.left into the shot, and its
            // rows keep the shot's stride.
            BitmapPtr picture = CKitBitmap::CreateFromBits(shot->GetBits() + rc.top * shot->GetWidth() + rc.left,
                                                           rc.Width(), rc.Height(), shot->GetStride());
            ASSERT_TRUE(picture);
            CheckAgainstReference(*picture, page.name + std::to_string(scale));
        }
        // The dialog is destroyed so that the next scale builds a new one.
        m_dlg.reset();
    }
}

}  // namespace
}  // namespace SOUI
