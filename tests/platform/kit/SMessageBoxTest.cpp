/*
 * Tests the message-box replacement: an installed presenter receives owner, text, caption and type
 * unchanged and its answer is returned. With none installed, the box becomes one line "caption:
 * text" on standard error, answered as if dismissed, with the answer chosen by the buttons.
 */
#include "platform/kit/SMessageBox.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Puts the standard-error form back whatever a test installed.
class SMessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override { SetMessageBoxPresenter({}); }
};

TEST_F(SMessageBoxTest, InstalledPresenterGetsEveryArgumentAndGivesTheAnswer) {
    struct Call {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    std::vector<Call> calls;
    const MessageBoxPresenter previous =
        SetMessageBoxPresenter([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            calls.push_back({owner, text, caption, type});
            return IDYES;
        });
    // Nothing was installed before, so the previous presenter is empty; clearing at the end hands
    // back the one installed here, which tests true.
    EXPECT_FALSE(previous);
    const HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x42));
    EXPECT_EQ(MessageBoxW(owner, L"无法加载", L"提示", MB_YESNO | MB_SYSTEMMODAL), IDYES);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].text, L"无法加载");
    EXPECT_EQ(calls[0].caption, L"提示");
    EXPECT_EQ(calls[0].type, MB_YESNO | MB_SYSTEMMODAL);
    EXPECT_TRUE(SetMessageBoxPresenter({}));
}

TEST_F(SMessageBoxTest, WithoutPresenterTheBoxIsOneLineOnStandardErrorAnsweredAsDismissed) {
    const struct {
        UINT type;
        int answer;
    } rows[] = {
        {MB_OK, SOUI::IDOK},
        {MB_OK | MB_ICONERROR | MB_SYSTEMMODAL, SOUI::IDOK},
        {MB_OKCANCEL, SOUI::IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
    };
    // The icon and modal flags leave the answer alone and only the buttons decide it: OK gives
    // IDOK, OK and Cancel give IDCANCEL, Yes and No give IDNO.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        ::testing::internal::CaptureStderr();
        const int answer = MessageBoxW(nullptr, L"找不到 catchhelper.so", L"标题", row.type);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "标题: 找不到 catchhelper.so\n");
        EXPECT_EQ(answer, row.answer);
    }
}

}  // namespace
