// The general settings dialog of the program's resources on the headless
// back end, over an engine made as its own tests make it (settings in a
// temporary data folder) and a recording main window.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "engine/CBLLMain.h"
#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "foundation/CFileIni.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/kit/SResProviderMemory.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/engine/fakes/CFakeMainWindow.h"
#include "tests/platform/kit/KitTestFixture.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SSkinGif.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/main/dialogs/SDlgFileComSet.h"

namespace SOUI {
namespace {

class DlgFileComSetTest : public KitTest {
protected:
    DlgFileComSetTest() {
        // Layout sizes are taken as dp, so the scale set on the back end changes the pixel sizes.
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        // The dialog stack is a process-wide instance; it is reset here and in the destructor so
        // that one test's dialogs never reach the next.
        CDlgStackMgr::Instance()->Reset();
        // The UI definition's animated skins are of the program's class "gif".
        m_app.RegisterSkinClass<SSkinGif>();
        auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(folder->Init(TVC_UI_PROGRAM_RESOURCES));
        // The program's resource folder answers for UIDEF:XML_INIT; the globals document then
        // pulls the global skins, styles and colours from it.
        EXPECT_TRUE(m_app.AddResProvider(folder, L"UIDEF:XML_INIT"));
        pugi::xml_document globals;
        EXPECT_TRUE(globals.load_string(R"(<uidef><skin src="UIDEFGLOBAL:global_skin"/>
            <style src="UIDEFGLOBAL:global_style"/><color src="UIDEFGLOBAL:global_color"/></uidef>)"));
        EXPECT_TRUE(m_app.LoadUiDefinition(globals.document_element()));
        LoadGlobalThemeStyle();
        auto testLayouts = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        // Adds the kit's test data folder as a further resource provider.
        EXPECT_TRUE(testLayouts->Init(UiKitTestData()));
        m_app.AddResProvider(testLayouts);

        CBLLMain::Services services;
        services.dialogs = &m_dialogs;
        // The engine's hooks into the process and the machine are replaced: exiting or shutting
        // down fails the test instead, and audio set-up does nothing and reports 0.
        services.exitProcess = [](int code) { ADD_FAILURE() << "exit " << code; };
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        services.shutdownComputer = [] {
            ADD_FAILURE() << "a test must never shut the computer down";
            return false;
        };
        m_engine = std::make_unique<CBLLMain>(services);
        m_engine->SetMainWnd(&m_mainWindow);
        // The settings file as the engine's start-up names it (the rest of the
        // start-up needs the remote services and is not wanted here).
        EXPECT_TRUE(CreateDataFolders());
        // Only the settings file is set. The engine then reads and writes it under the temporary
        // XDG_DATA_HOME, where the test later reads it back as m_dataFolder/usersetting.ini.
        m_engine->GetConfigFile().SetFile(GetUserSettingIniPath());
        // Room round the owner, so that a dialog larger than it is centred on it inside the work area.
        EXPECT_NE(m_owner.Create(nullptr, 400, 300), nullptr);
        m_owner.ShowWindow(SW_SHOW);
    }
    ~DlgFileComSetTest() override { CDlgStackMgr::Instance()->Reset(); }

    // The global theme styles of the current theme.
    void LoadGlobalThemeStyle() {
        pugi::xml_document themes;
        EXPECT_TRUE(m_app.LoadXmlDocument(themes, L"UIDEFGLOBAL:global_theme_style"));
        // The current theme's styles are loaded again each time the theme name changes; the call
        // is expected to return 0.
        EXPECT_EQ(LoadThemeStyle(themes.document_element(), nullptr), 0);
    }

    void SetStored(int isclose, int doneCreatDir) {
        // Reads the whole common settings, changes the two fields the dialog shows and writes the
        // whole set back, so the other fields keep their values.
        CCommonSettings common = m_engine->GetCommonSettings();
        common.isclose = isclose;
        common.doneCreatDir = doneCreatDir;
        m_engine->SetCommonSettings(common);
    }

    // Runs the dialog over the owner; `script` runs inside its modal loop.
    INT_PTR Run(const std::function<void(Scripted<SDlgFileComSet>&)>& script) {
        // The dialog gets the main window's handle, which receives its refresh message, and the
        // engine whose settings it reads and writes. It is run modally over m_owner.
        Scripted<SDlgFileComSet> dialog(m_mainWindow.GetHwnd(), *m_engine);
        dialog.script = script;
        return dialog.DoModal(m_owner.GetHwnd());
    }

    static SWindow* Child(SHostWnd& dialog, const wchar_t* name) { return dialog.FindChildByName(name); }

    // Clicks the control in the middle.
    void ClickOn(SHostWnd& dialog, const wchar_t* name) {
        SWindow* control = Child(dialog, name);
        ASSERT_NE(control, nullptr) << platform::WideToUtf8(name);
        // Clicks through the back end at the control's centre, so the dialog's own hit testing and
        // handlers run.
        const CPoint at = control->GetWindowRect().CenterPoint();
        ASSERT_TRUE(m_backend.Click(dialog.GetHwnd(), at.x, at.y));
    }

    CTempFolder m_home;
    // Declared before the engine, so the data folder is already redirected into the temporary home
    // when the constructor body works out the settings path.
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    const std::string m_dataFolder = m_home.File("data/TarvoTextVoiceConverter");
    CFakeMainWindow m_mainWindow;
    CFakeEngineDialogs m_dialogs;
    std::unique_ptr<CBLLMain> m_engine;
    SDlgBaseWnd m_owner{L"LAYOUT:wnd_owner"};
};

TEST_F(DlgFileComSetTest, ShowsTheStoredOptions) {
    struct Row {
        int isclose, doneCreatDir;
    } rows[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Row& row : rows) {
        // Traces each row as a two-digit number, isclose then doneCreatDir: for example 10 for {1,
        // 0}.
        SCOPED_TRACE(row.isclose * 10 + row.doneCreatDir);
        SetStored(row.isclose, row.doneCreatDir);
        // Starts from the opposite of the expected values, so a script that never ran would fail
        // the checks.
        bool shutDown = !row.isclose, creatDir = !row.doneCreatDir;
        EXPECT_EQ(Run([&](Scripted<SDlgFileComSet>& d) {
                      shutDown = Child(d, L"check_done_shutDown")->IsChecked();
                      creatDir = Child(d, L"check_done_creatNewDir")->IsChecked();
                      // The code 8 passes through unchanged from EndDialog to DoModal.
                      d.EndDialog(8);
                  }),
                  8);
        EXPECT_EQ(shutDown, row.isclose == 1);
        EXPECT_EQ(creatDir, row.doneCreatDir == 1);
    }
    EXPECT_TRUE(m_log.empty()) << (m_log.empty() ? "" : platform::WideToUtf8(m_log.front()));
}

TEST_F(DlgFileComSetTest, CancelAndCloseStoreNothing) {
    for (const wchar_t* button : {L"btn_no", L"btn_close"}) {
        SCOPED_TRACE(platform::WideToUtf8(button));
        SetStored(1, 1);
        EXPECT_EQ(Run([&](Scripted<SDlgFileComSet>& d) {
                      ClickOn(d, L"check_done_shutDown");
                      ClickOn(d, L"check_done_creatNewDir");
                      EXPECT_FALSE(Child(d, L"check_done_shutDown")->IsChecked());
                      // Both boxes are flipped before cancelling or closing, so unchanged stored
                      // values show that neither button saves.
                      ClickOn(d, button);
                  }),
                  8);
        EXPECT_EQ(m_engine->GetCommonSettings().isclose, 1);
        EXPECT_EQ(m_engine->GetCommonSettings().doneCreatDir, 1);
        // Reopened, it shows the stored values.
        bool shutDown = false, creatDir = false;
        Run([&](Scripted<SDlgFileComSet>& d) {
            shutDown = Child(d, L"check_done_shutDown")->IsChecked();
            creatDir = Child(d, L"check_done_creatNewDir")->IsChecked();
            d.EndDialog(8);
        });
        EXPECT_TRUE(shutDown);
        EXPECT_TRUE(creatDir);
    }
    // Messages the dialog may have posted are dispatched before counting, so a late refresh or
    // save would be seen.
    DispatchPendingMessages();
    EXPECT_EQ(m_mainWindow.Count(WM_REFRESH_OUTDIR), 0);
    EXPECT_EQ(m_mainWindow.pageLogic.saveCalls, 0);
}

TEST_F(DlgFileComSetTest, ApplyingBothUncheckedStoresZerosRefreshesOnceAndWritesTheFile) {
    SetStored(1, 1);
    EXPECT_EQ(Run([&](Scripted<SDlgFileComSet>& d) {
                  ClickOn(d, L"check_done_shutDown");
                  ClickOn(d, L"check_done_creatNewDir");
                  // Unchecking both boxes and confirming stores 0 in each field; this run also
                  // ends with 8.
                  ClickOn(d, L"btn_set_ok");
              }),
              8);
    EXPECT_EQ(m_engine->GetCommonSettings().isclose, 0);
    EXPECT_EQ(m_engine->GetCommonSettings().doneCreatDir, 0);
    DispatchPendingMessages();
    // Exactly one output-folder refresh reaches the main window once the posted messages are
    // handled.
    EXPECT_EQ(m_mainWindow.Count(WM_REFRESH_OUTDIR), 1);
    CFileIni ini;
    ini.SetFile(Utf82Unicode(m_dataFolder + "/usersetting.ini"));
    ini.SetSection(L"COMMON");
    // Read back with a default of -1, so a missing key fails instead of reading as 0.
    EXPECT_EQ(ini.GetInt(L"isclose", -1), 0);
    EXPECT_EQ(ini.GetInt(L"doneCreatDir", -1), 0);
}

TEST_F(DlgFileComSetTest, ASmallerWindowGrowsToTheScaledMinimumAndIsCentred) {
    // A layout smaller than the minimum, found before the program's.
    auto small = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
    // A root of 100 by 50 plus two 10 by 10 checks and 7 pixels of padding is below the minimum,
    // so the dialog must grow to it.
    small->Add(L"LAYOUT", L"dlg_file_com_set", R"(<SOUI width="-1" height="-1" resizable="0">
        <root padding="7,7,7,7" layout="vbox"><window size="100,50"/>
        <check name="check_done_shutDown" size="10,10"/><check name="check_done_creatNewDir" size="10,10"/>
        </root></SOUI>)");
    m_app.AddResProvider(small);
    struct Row {
        int scale, width, height;
    } rows[] = {{100, 320, 148}, {150, 480, 222}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        m_backend.SetScale(row.scale);
        CRect rect, pad;
        Run([&](Scripted<SDlgFileComSet>& d) {
            rect = d.GetNativeRect();
            pad = d.GetStylePadding();
            d.EndDialog(8);
        });
        // The native window adds the style padding on each side of the minimum.
        EXPECT_EQ(rect.Width(), row.width + pad.left + pad.right);
        EXPECT_EQ(rect.Height(), row.height + pad.top + pad.bottom);
        const CRect owner = m_owner.GetNativeRect();
        EXPECT_LE(std::abs(rect.CenterPoint().x - owner.CenterPoint().x), 1);
        EXPECT_LE(std::abs(rect.CenterPoint().y - owner.CenterPoint().y), 1);
    }
}

TEST_F(DlgFileComSetTest, MatchesItsReferencePicturesInTwoThemesAtTwoScales) {
    for (const wchar_t* theme : {L"default", L"dark"}) {
        for (int scale : {100, 150}) {
            const std::string name = "dlg_file_com_set_" + platform::WideToUtf8(theme) + "_" + std::to_string(scale);
            SCOPED_TRACE(name);
            SetCurrentThemeName(theme);
            LoadGlobalThemeStyle();
            m_backend.SetScale(scale);
            // Fixed stored values keep the checkbox states in the pictures the same in every
            // round.
            SetStored(0, 1);
            Run([&](Scripted<SDlgFileComSet>& d) {
                d.Paint();
                BitmapPtr shot = m_backend.Capture(d.GetHwnd());
                ASSERT_TRUE(shot);
                // Reference names join theme and scale, for example dlg_file_com_set_dark_150.
                CheckAgainstReference(*shot, name);
                d.EndDialog(8);
            });
        }
    }
    EXPECT_TRUE(m_log.empty()) << (m_log.empty() ? "" : platform::WideToUtf8(m_log.front()));
}

}  // namespace
}  // namespace SOUI
