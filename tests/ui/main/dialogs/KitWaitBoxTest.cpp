#include "ui/main/dialogs/CKitWaitBox.h"

#include "platform/win/WinMessages.h"
#include "tests/ui/main/MainWindowFixture.h"

namespace SOUI {
namespace {

class KitWaitBoxTest : public MainWindowTest {};

// The box ends from outside by the command sent to its window while it runs, as the engine's
// translation completion ends it.
TEST_F(KitWaitBoxTest, ACommandSentToTheRunningBoxEndsItWithItsAnswer) {
    const struct {
        int command;
        int answer;
    } rows[] = {{IDOK, IWaitBox::kOkCommand}, {IDCANCEL, 2}, {IDCLOSE, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        CKitWaitBox box(L"提示", L"", L"取消");
        EXPECT_EQ(&box.AddLine(L"正在翻译中，请耐心等待..."), &box);
        EXPECT_EQ(box.GetHwnd(), nullptr);
        int ticks = 0;
        bool sawRunning = false;
        const HWND clock = CreateMessageWindow([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg != WM_TIMER)
                return 0;
            if (box.GetHwnd() && IsWindow(box.GetHwnd())) {
                sawRunning = true;
                KillTimer(hwnd, 1);
                SendMessageW(box.GetHwnd(), WM_COMMAND, row.command, 0);
            } else if (++ticks > 500) {  // 5 s: the box never came up
                KillTimer(hwnd, 1);
            }
            return 0;
        });
        SetTimer(clock, 1, 10);
        EXPECT_EQ(box.DoModal(nullptr), row.answer);
        EXPECT_TRUE(sawRunning);
        DestroyWindow(clock);
    }
}

}  // namespace
}  // namespace SOUI
