/*
 * Checks the edit box's own attribute table, first through ExpectAttrTable's rows and then by
 * setting single attributes and reading the box back. The second test also shows mixed-case names
 * such as multiLines reaching the lowercase entries, and names outside the box's table still
 * answered by its base classes.
 */
#include "platform/kit/controls/SEdit.h"
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// The colour rows differ in their malformed values: #12 for the cue colour and #1122 for the state
// colours. maxlength is the one row whose accepted value returns S_FALSE.
constexpr AttrRow kEditRows[] = {
    {L"multilines", L"1", S_OK, nullptr},
    {L"multiline", L"0", S_OK, nullptr},
    {L"wordwrap", L"0", S_OK, nullptr},
    {L"readonly", L"1", S_OK, nullptr},
    {L"maxlength", L"20", S_FALSE, L"-1"},
    {L"cuetext", L"type here", S_OK, nullptr},
    {L"cuecolor", L"#112233", S_OK, L"#12"},
    {L"colortext", L"#112233", S_OK, L"#1122"},
    {L"colortexthover", L"#112233", S_OK, L"#1122"},
    {L"colortextpush", L"#112233", S_OK, L"#1122"},
    {L"colortextdisable", L"#112233", S_OK, L"#1122"},
    {L"autofitsize", L"1", S_OK, nullptr},
    {L"maxwidth", L"120", S_OK, L"-5"},
    {L"vscrollbar", L"1", S_OK, nullptr},
    {L"sbwidth", L"12dp", S_OK, L"-1"},
    {L"text", L"abc", S_OK, nullptr},
};

using EditAttributeTableTest = ControlTest;

TEST_F(EditAttributeTableTest, EveryAttributeOfTheTableTakesItsValuesAndRejectsMalformedOnes) {
    SAutoRefPtr<SEdit> edit = SAutoRefPtr<SEdit>::Adopt(new SEdit());
    ExpectAttrTable<SEdit>(*edit, kEditRows);
}

TEST_F(EditAttributeTableTest, TheBoxOwnEntriesWinAndTheStateColoursReachTheStyleToo) {
    SAutoRefPtr<SEdit> edit = SAutoRefPtr<SEdit>::Adopt(new SEdit());
    EXPECT_EQ(edit->SetAttribute(L"multiLines", L"1"), S_OK);
    EXPECT_TRUE(edit->IsMultiLine());
    EXPECT_EQ(edit->GetTextAlign() & DT_WORDBREAK, 0u);  // SWindow's entry of the name is not run
    EXPECT_EQ(edit->SetAttribute(L"colorText", L"#102030"), S_OK);
    EXPECT_EQ(edit->GetStateTextColor(0), CColor(0x10, 0x20, 0x30));
    EXPECT_EQ(edit->GetTextColor(), CColor(0x10, 0x20, 0x30));
    // A malformed colour fails with E_FAIL and leaves the hover state's colour unset.
    EXPECT_EQ(edit->SetAttribute(L"colorTextHover", L"#10"), E_FAIL);
    EXPECT_TRUE(edit->GetStateTextColor(1).IsNone());
    // S_FALSE still applies the limit: the six characters set next are cut to the first three.
    EXPECT_EQ(edit->SetAttribute(L"maxLength", L"3"), S_FALSE);
    edit->SetWindowText(L"abcdef");
    EXPECT_EQ(edit->GetText(), L"abc");
    EXPECT_EQ(edit->SetAttribute(L"tip", L"t"), S_FALSE);  // SWindow's table
    EXPECT_EQ(edit->SetAttribute(L"id", L"7"), S_FALSE);   // SObject's
    EXPECT_EQ(edit->GetID(), 7);
}

}  // namespace
}  // namespace SOUI
