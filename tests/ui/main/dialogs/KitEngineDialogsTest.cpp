#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"

namespace SOUI {
namespace {

class KitEngineDialogsTest : public MainWindowTest {};

TEST_F(KitEngineDialogsTest, OwnersComeFromTheKitsDialogStackAndTheRestFromTheOthers) {
    CFakeEngineDialogs others;
    CKitEngineDialogs dialogs(others);
    BuildMainWindow(Fakes());
    const HWND main = MainHwnd();
    CDlgStackMgr::Instance()->SetMainWnd(main);
    m_main->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(dialogs.GetDialogStack().BestOwner(), main);
    EXPECT_FALSE(dialogs.GetDialogStack().IsMinimised(main));
    m_backend.MinimizeNative(main);
    EXPECT_TRUE(dialogs.GetDialogStack().IsMinimised(main));
    EXPECT_NE(dialogs.GetDialogStack().BestOwner(), main);  // a minimised window owns no box
    // The tip box is the kit's own; the other dialogs are the ones given.
    EXPECT_NE(dynamic_cast<CKitTipBox*>(&dialogs.GetTipBox()), nullptr);
    EXPECT_NE(dynamic_cast<SDlgErrorResult*>(&dialogs.GetFailedFilesBox()), nullptr);
    EXPECT_NE(dialogs.CreateFileDialog(), nullptr);
    EXPECT_TRUE(others.fileDialogs.empty());  // the kit's own file dialog
    EXPECT_NE(dialogs.CreateWaitBox(L"提示", L"确定", L"取消"), nullptr);
    EXPECT_EQ(others.waitBoxes.size(), 1u);
}

}  // namespace
}  // namespace SOUI
