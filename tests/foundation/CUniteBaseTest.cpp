/*
 * Tests CTextBuffer, a growable wide-text buffer whose capacity counts the closing NUL, and
 * CUniteBase, which keeps error and extra texts behind virtual getters. The buffer cases show that
 * Reserve only records a capacity without reallocating, and that SetText and Format grow the block
 * when the text does not fit. They also show that CUniteBase's reset calls reach a derived class's
 * overrides.
 */
#include "foundation/CUniteBase.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/CTextBuffer.h"

namespace {

TEST(CTextBuffer, StartsEmptyWithDefaultCapacity) {
    CTextBuffer buffer;
    ASSERT_NE(buffer.GetBuffer(), nullptr);
    EXPECT_STREQ(buffer.GetBuffer(), L"");
    EXPECT_EQ(buffer.GetCapacity(), 260u);
    // The maximum length is the capacity minus one for the NUL: 260 gives 259.
    EXPECT_EQ(buffer.GetMaxLength(), 259u);
}

TEST(CTextBuffer, ReserveSmallerKeepsTheBlock) {
    CTextBuffer buffer;
    const wchar_t* block = buffer.GetBuffer();
    // Reserve returns the previous capacity, 260, and a smaller request keeps the same block.
    EXPECT_EQ(buffer.Reserve(10), 260u);
    EXPECT_EQ(buffer.GetCapacity(), 10u);
    EXPECT_EQ(buffer.GetMaxLength(), 9u);
    EXPECT_EQ(buffer.GetBuffer(), block);
    buffer.SetText(L"kept");
    EXPECT_EQ(buffer.GetBuffer(), block);
    EXPECT_STREQ(buffer.GetBuffer(), L"kept");
    // After SetText the capacity reads as the text length plus one: 4 + 1 = 5.
    EXPECT_EQ(buffer.GetCapacity(), 5u);
}

TEST(CTextBuffer, ReserveZeroThenLongTextStaysInBounds) {
    // A recorded capacity of 0 must not be taken as "room for everything".
    CTextBuffer buffer;
    EXPECT_EQ(buffer.Reserve(0), 260u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.GetMaxLength(), 0u);
    const std::wstring text(1000, L'x');
    buffer.SetText(text);
    EXPECT_EQ(std::wstring(buffer.GetBuffer()), text);
    // The 1000 characters need 1001 slots, so the buffer grew to fit them rather than trusting the
    // recorded zero.
    EXPECT_EQ(buffer.GetCapacity(), 1001u);

    CTextBuffer zero(0);
    EXPECT_STREQ(zero.GetBuffer(), L"");
    zero.Format(L"%ls-%d", L"ab", 3);
    EXPECT_STREQ(zero.GetBuffer(), L"ab-3");
}

TEST(CTextBuffer, GrowingStartsFromTheNewText) {
    CTextBuffer buffer(4);
    buffer.SetText(L"abc");
    buffer.SetText(L"0123456789");
    EXPECT_STREQ(buffer.GetBuffer(), L"0123456789");
    buffer.SetText(L"z");
    EXPECT_STREQ(buffer.GetBuffer(), L"z");
    // After the shorter text the capacity reads 1 + 1 = 2, so it follows the last text set.
    EXPECT_EQ(buffer.GetCapacity(), 2u);
}

TEST(CUniteBase, FreshTextsAreEmptyNotNull) {
    CUniteBase base;
    ASSERT_NE(base.GetErrorText(), nullptr);
    ASSERT_NE(base.GetExtraText(), nullptr);
    EXPECT_STREQ(base.GetErrorText(), L"");
    EXPECT_STREQ(base.ExtraText(), L"");
}

TEST(CUniteBase, FormatKeepsLongTexts) {
    CUniteBase base;
    const std::wstring text(300, L'\u9519');
    base.SetErrorTextFmt(L"Err:%ls", text.c_str());
    // 300 wide characters exceed the 260-slot default, and the formatted text still comes back
    // whole.
    EXPECT_EQ(std::wstring(base.GetErrorText()), L"Err:" + text);
    EXPECT_EQ(base.ClearErrorText(), 0);
    EXPECT_STREQ(base.ErrorText(), L"");
    base.SetErrorText(L"plain %d");
    // SetErrorText copies its argument as is and does not treat %d as a format.
    EXPECT_STREQ(base.GetErrorText(), L"plain %d");
}

class CCountingUnite : public CUniteBase {
public:
    int ClearErrorText() override {
        ++clears;
        return CUniteBase::ClearErrorText();
    }
    const wchar_t* GetExtraText() const override { return L"derived"; }
    int clears = 0;
};

TEST(CUniteBase, ResetOperationsGoThroughOverrides) {
    CCountingUnite derived;
    derived.SetErrorText(L"x");
    CUniteBase& base = derived;
    // ResetErrorText goes through the virtual ClearErrorText, counted once here, and ExtraText
    // reads the overridden GetExtraText.
    EXPECT_EQ(base.ResetErrorText(), 0);
    EXPECT_EQ(derived.clears, 1);
    EXPECT_STREQ(base.GetErrorText(), L"");
    EXPECT_STREQ(base.ExtraText(), L"derived");
}

}  // namespace
