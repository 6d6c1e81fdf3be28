// The file pages' rows run on a first start (an empty data folder) through the main window as
// the program makes it, on the headless back end: the engine over the maker's stand-ins, the
// token host, flash recognition and the long-text service, Debian's ffmpeg. What the window
// shows is what the runs do: the language it ticks, the transcript format it ticks, and the
// outputs next to their input files until a person chooses a folder, where the success box's
// folder button goes.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/CBLLMain.h"
#include "engine/FeatureNames.h"
#include "engine/OutputFolderName.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "net/CServiceSettings.h"
#include "tests/engine/fakes/EngineIdle.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CFlashRecognizerStandIn.h"
#include "tests/ui/main/CTextRunStandIns.h"
#include "tests/ui/main/MainDlgFixture.h"

namespace SOUI {
namespace {

constexpr auto kRunLimit = std::chrono::seconds(90);

class FirstStartRunsTest : public MainDlgTest {
protected:
    FirstStartRunsTest() {
        m_recognizer.AddAppKey("app-trial", "id-trial");
        m_recognizer.AddAppKey("en-trial", "id-trial");
        CServiceSettings settings = *CServiceSettings::Current();
        settings.recognitionUrl = m_standIns.Server().BaseUrl() + CFlashRecognizerStandIn::kPath;
        CServiceSettings::Replace(settings);
        EXPECT_EQ(::mkdir(m_home.File("in").c_str(), 0700), 0);
    }

    std::wstring Input(const std::string& name) const { return platform::Utf8ToWide(m_home.File("in/" + name)); }

    // Runs the loop until the engine holds no run and no task.
    bool WaitForTheEnd() { return RunUntilEngineIdle(*m_engine, kRunLimit); }

    CTextRunStandIns m_run{m_standIns, m_home};
    CFlashRecognizerStandIn m_recognizer{m_standIns.Server()};
};

TEST_F(FirstStartRunsTest, RowsOfBothFilePagesWriteNextToTheirInputInWhatTheWindowShows) {
    ASSERT_FALSE(std::filesystem::exists(platform::WideToUtf8(GetUserSettingIniPath())));
    MakeMainDlg();
    Drain();
    ASSERT_EQ(m_engine->GetOutputType(), 0);
    ASSERT_TRUE(Child(L"radio_zh")->IsChecked());
    ASSERT_TRUE(Child(L"radio_txt")->IsChecked());
    const std::wstring outputFolder = TrimTrailingSlash(m_engine->GetOutputFolder());
    ASSERT_FALSE(outputFolder.empty());

    ASSERT_TRUE(m_home.WriteFile("in/文档.txt", "今天的天气很好。"));
    ASSERT_FALSE(m_run.MakeMusic("in/录音.wav", 1).empty());
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddLongTextJob(Input("文档.txt"));
    manager.AddVoiceJob(Input("录音.wav"));
    const struct {
        const char* name;
        std::string input;
        std::string output;
    } rows[] = {{"long-text row", "文档.txt", "文档.mp3"}, {"audio row", "录音.wav", "录音.txt"}};
    // The success box's "前往导出文件位置" goes where the output is.
    m_dialogs.resultBox.answer = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t opened = m_run.openedFolders.size();
        if (row.input == "文档.txt")
            EXPECT_EQ(m_engine->StartLongTextItem(0, Input(row.input), ACTION_START), ACTION_CANCEL);
        else
            EXPECT_EQ(m_engine->StartVoiceToTextItem(0, Input(row.input), ACTION_START), ACTION_CANCEL);
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_GT(GetFileSizeByName(Input(row.output)), 0) << row.output;
        ASSERT_EQ(m_run.openedFolders.size(), opened + 1);
        EXPECT_EQ(TrimTrailingSlash(m_run.openedFolders.back()), platform::Utf8ToWide(m_home.File("in")));
    }
    EXPECT_EQ(manager.GetLongTextJobAt(0).status, STATUS_DONE);
    EXPECT_EQ(manager.GetVoiceJobAt(0).status, STATUS_DONE);
    // Nothing went into the folder the lists show.
    EXPECT_FALSE(std::filesystem::exists(platform::WideToUtf8(outputFolder + L"/" + kProductOutputFolderName)));
    // The page ticks 普通话: the recognition went out with the Mandarin key.
    const auto uploads = m_recognizer.Uploads();
    ASSERT_FALSE(uploads.empty());
    for (const CFlashUpload& upload : uploads)
        EXPECT_EQ(upload.appkey, "app-trial");
}

}  // namespace
}  // namespace SOUI
