// The recording window fakes answer as a user would and see the real messages.
#include <gtest/gtest.h>

#include <thread>

#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/engine/fakes/CFakeMainWindow.h"

// The worker's SendMessageW calls block until the fake dialog's modal loop handles them, so
// DoModal sees both values and then the end message and returns kEnded; ending this way sends no
// WM_PROGRESS_CLOSED to the main window.
TEST(EngineWindowFakesTest, ProgressDialogFollowsSentMessagesFromAWorker) {
    CFakeMainWindow mainWindow;
    CFakeEngineDialogs dialogs;
    auto progress = dialogs.CreateProgressDialog(mainWindow.GetHwnd());
    ASSERT_TRUE(progress);
    const HWND target = progress->GetHwnd();
    std::thread worker([target] {
        SendMessageW(target, WM_PROGRESS_VALUE, 40, 0);
        SendMessageW(target, WM_PROGRESS_VALUE, 100, 0);
        SendMessageW(target, WM_PROGRESS_END, 0, 0);
    });
    EXPECT_EQ(progress->DoModal(mainWindow.GetHwnd()), IProgressDialog::kEnded);
    worker.join();
    const auto* record = dialogs.LastProgress();
    EXPECT_EQ(record->percents, (std::vector<int>{40, 100}));
    EXPECT_FALSE(record->closedSent);
    EXPECT_EQ(mainWindow.Count(WM_PROGRESS_CLOSED), 0);
}

TEST(EngineWindowFakesTest, ProgressDialogCancelledByTheUserTellsTheMainWindow) {
    CFakeMainWindow mainWindow;
    CFakeEngineDialogs dialogs;
    // The scripted user cancels once a progress value reaches 50, so the value 60 ends the loop
    // with kCancelled and one WM_PROGRESS_CLOSED reaches the main window.
    dialogs.progressScript.cancelAtPercent = 50;
    auto progress = dialogs.CreateProgressDialog(mainWindow.GetHwnd());
    const HWND target = progress->GetHwnd();
    std::thread worker([target] {
        SendMessageW(target, WM_PROGRESS_VALUE, 10, 0);
        SendMessageW(target, WM_PROGRESS_VALUE, 60, 0);
    });
    EXPECT_EQ(progress->DoModal(nullptr), CFakeProgressDialog::kCancelled);
    worker.join();
    EXPECT_EQ(mainWindow.Count(WM_PROGRESS_CLOSED), 1);
    // The record outlives the dialog and shows it destroyed after the release.
    progress.reset();
    EXPECT_TRUE(dialogs.LastProgress()->destroyed);
}

TEST(EngineWindowFakesTest, FileDialogsAnswerScriptedPathsInOrder) {
    CFakeEngineDialogs dialogs;
    dialogs.fileDialogAnswers.push_back({L"/a.mp3", L"/b.wav"});
    // The one scripted answer goes to the first dialog; the second finds no answer left and
    // returns nothing chosen.
    const struct { std::vector<std::wstring> expected; } rows[] = {{{L"/a.mp3", L"/b.wav"}}, {{}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected.size());
        auto dialog = dialogs.CreateFileDialog();
        dialog->SetPickFolders(IFileDialog::kPickFiles);
        dialog->SetMultiSelect(true);
        dialog->SetFileMustExist(true);
        dialog->AddFilter(L"MP3", L"*.mp3");
        dialog->AddFilter(L"empty", L"");
        EXPECT_EQ(dialog->Show(nullptr), row.expected);
    }
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    // The filter with an empty pattern is not recorded, leaving one of the two added.
    EXPECT_EQ(dialogs.fileDialogs[0]->filters.size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs[0]->mustExist);
}

TEST(EngineWindowFakesTest, WaitBoxEndsOnTheOkCommand) {
    CFakeEngineDialogs dialogs;
    auto box = dialogs.CreateWaitBox(L"提示", L"", L"取消");
    box->AddLine(L"正在翻译中，请耐心等待...");
    // Posted before DoModal, the command waits in the queue and ends the box with 1 as soon as the
    // modal loop runs.
    PostMessageW(box->GetHwnd(), WM_COMMAND, IWaitBox::kOkCommand, 0);
    EXPECT_EQ(box->DoModal(nullptr), 1);
    EXPECT_EQ(dialogs.waitBoxes.back()->lines.size(), 1u);
}

TEST(EngineWindowFakesTest, MainWindowRecordsAndHandlesMessages) {
    int handled = 0;  // outlives the window, whose destruction still reaches the handler
    CFakeMainWindow mainWindow;
    mainWindow.SetHandler([&handled](UINT message, WPARAM, LPARAM) -> LRESULT {
        handled += message == WM_TASK_DONE;
        return 7;
    });
    // The handler's return value 7 reaches the sending thread; WaitFor waits until the main window
    // has recorded one WM_TASK_DONE.
    std::thread worker([hwnd = mainWindow.GetHwnd()] { EXPECT_EQ(SendMessageW(hwnd, WM_TASK_DONE, 1, 2), 7); });
    EXPECT_TRUE(mainWindow.WaitFor(WM_TASK_DONE, 1));
    worker.join();
    EXPECT_EQ(handled, 1);
    // An unknown tab name gives -1.
    EXPECT_EQ(mainWindow.GetTabPage(L"tab_anchor"), -1);
    EXPECT_NE(mainWindow.GetOutputFolderList(OutputFolderList::MediaPage), nullptr);
}
