/*
 * Checks the record sent between windows with WM_COPYDATA and the helper that raises a window. A
 * new record is empty. SendCopyData wraps the record in a COPYDATASTRUCT, sends it synchronously,
 * and reports success from the receiver's answer. BringToFrontIfWindow calls the installed raise
 * function only for a live window and returns 1 in every case.
 */
#include "foundation/CCopyDataRecord.h"
#include "foundation/WindowActivation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/WinMessages.h"

TEST(CCopyDataRecord, NewRecordIsEmpty) {
    CCopyDataRecord record;
    EXPECT_EQ(record.code, -1);
    EXPECT_EQ(record.pointer, nullptr);
    for (wchar_t c : record.text)
        EXPECT_EQ(c, L'\0');
}

TEST(CCopyDataRecord, SendCopyDataHandsTheRecordToTheReceiver) {
    LRESULT answer = 1;
    int received = 0;
    std::wstring seenText;
    int seenCode = 0;
    WPARAM seenWParam = 0;
    uint32_t seenSize = 0;
    HWND receiver = CreateMessageWindow([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_COPYDATA)
            return 0;
        ++received;
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // lpData points at the whole record, and cbData is expected to equal its size.
        const auto* record = static_cast<const CCopyDataRecord*>(copy->lpData);
        seenSize = copy->cbData;
        seenCode = record->code;
        seenText = record->pointer != nullptr ? record->pointer : L"";
        seenWParam = wParam;
        return answer;
    });
    ASSERT_NE(receiver, nullptr);

    const std::wstring script = L"window.setStatus(1)";
    CCopyDataRecord record;
    record.code = 20002;
    record.pointer = script.c_str();
    // With no receiver window, nothing is sent and the call fails.
    EXPECT_FALSE(SendCopyData(record, nullptr, 0));
    EXPECT_EQ(received, 0);

    EXPECT_TRUE(SendCopyData(record, receiver, 7));
    EXPECT_EQ(received, 1);
    EXPECT_EQ(seenCode, 20002);
    EXPECT_EQ(seenText, script);
    EXPECT_EQ(seenWParam, 7u);
    EXPECT_EQ(seenSize, sizeof(CCopyDataRecord));

    // A zero answer from the receiver counts as failure even though the record was delivered.
    answer = 0;
    EXPECT_FALSE(SendCopyData(record, receiver, 0));
    DestroyWindow(receiver);
    // A destroyed handle fails without reaching the procedure, so received stays at 2.
    EXPECT_FALSE(SendCopyData(record, receiver, 0));
    EXPECT_EQ(received, 2);
}

TEST(WindowActivation, BringToFrontOnlyForWindowsAndAlwaysOne) {
    std::vector<HWND> raised;
    // The installed function only records each window it is asked to raise.
    SetBringToFrontFunction([&raised](HWND hwnd) { raised.push_back(hwnd); });
    HWND window = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    EXPECT_EQ(BringToFrontIfWindow(nullptr), 1);
    EXPECT_EQ(BringToFrontIfWindow(window), 1);
    DestroyWindow(window);
    EXPECT_EQ(BringToFrontIfWindow(window), 1);
    EXPECT_EQ(raised, std::vector<HWND>{window});
    SetBringToFrontFunction(nullptr);
    HWND other = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    EXPECT_EQ(BringToFrontIfWindow(other), 1);  // nothing installed: nothing raised
    DestroyWindow(other);
}
