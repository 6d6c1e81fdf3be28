/*
 * Checks that CProgramDialogs takes owners and the minimised state from the kit's dialog stack,
 * serves the kit's own tip box, and passes the other boxes and dialogs through to the engine
 * dialogs it wraps.
 */
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/main/CProgramDialogs.h"

namespace SOUI {
namespace {

class ProgramDialogsTest : public MainWindowTest {};

TEST_F(ProgramDialogsTest, OwnersComeFromTheKitsDialogStackAndTheRestFromTheOthers) {
    CFakeEngineDialogs others;
    CProgramDialogs dialogs(&others);
    BuildMainWindow(Fakes());
    const HWND main = MainHwnd();
    // The stack is given the built window as its main window, so BestOwner has a window to answer
    // with.
    CDlgStackMgr::Instance()->SetMainWnd(main);
    m_main->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(dialogs.GetDialogStack().BestOwner(), main);
    EXPECT_FALSE(dialogs.GetDialogStack().IsMinimised(main));
    m_backend.MinimizeNative(main);
    EXPECT_TRUE(dialogs.GetDialogStack().IsMinimised(main));
    EXPECT_NE(dialogs.GetDialogStack().BestOwner(), main);  // a minimised window owns no box
    // The tip box is the kit's own; the other dialogs are the ones given.
    EXPECT_NE(dynamic_cast<CKitTipBox*>(&dialogs.GetTipBox()), nullptr);
    EXPECT_EQ(&dialogs.GetFailedFilesBox(), &others.GetFailedFilesBox());
    EXPECT_EQ(&dialogs.GetResultBox(), &others.GetResultBox());
    // The answer is queued in the wrapped fake; the counts of one below show that each creation
    // went through that fake.
    others.fileDialogAnswers.push_back({L"/srv/a.mp3"});
    EXPECT_NE(dialogs.CreateFileDialog(), nullptr);
    EXPECT_EQ(others.fileDialogs.size(), 1u);
    EXPECT_NE(dialogs.CreateBusyDialog(main), nullptr);
    EXPECT_EQ(others.busyDialogs.size(), 1u);
}

}  // namespace
}  // namespace SOUI
