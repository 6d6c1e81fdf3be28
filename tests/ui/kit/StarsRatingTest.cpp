#include "ui/kit/SStarsRating.h"

#include "tests/ui/kit/ProgramControlsFixture.h"

namespace SOUI {
namespace {

constexpr uint32_t kFore = 0xFF2060C0;
constexpr uint32_t kChoose = 0xFFE03020;

// Stars of 20 x 18 pixels, 4 apart, the control at (10, 10).
class StarsRatingTest : public ProgramControlTest {
protected:
    StarsRatingTest() {
        AddSolidSkin(L"star_fore", 20, 18, kFore);
        AddSolidSkin(L"star_choose", 20, 18, kChoose);
    }
    SStarsRating& MakeStars(const std::string& attrs) {
        MakeHost(R"(<SOUI width="300" height="60"><root><starsrating name="stars" pos="10,10" size="260,18" )" + attrs +
                 R"(/></root></SOUI>)");
        m_host->Paint();
        return *Find<SStarsRating>(L"stars");
    }
};

TEST_F(StarsRatingTest, DesiredSizeIsTheRowOfStarsAndThePadding) {
    SStarsRating& stars = MakeStars(R"(starfore="star_fore" stargap="4" starnums="5" padding="2,3,4,5")");
    const CSize size = stars.GetDesiredSize(-1, -1);
    EXPECT_EQ(size.cx, 4 * 4 + 5 * 20 + 2 + 4);
    EXPECT_EQ(size.cy, 18 + 3 + 5);
}

TEST_F(StarsRatingTest, ThePointerMarksTheStarItIsOverOrTheGapBeforeIt) {
    struct Row {
        int x;  // host client pixels; the row starts at 10
        int chosen;
    } rows[] = {
        {10, 1},   // the first pixel of star 1
        {29, 1},   // its last pixel
        {31, 2},   // the gap after star 1
        {55, 3},   // the gap after star 2 (star 3 starts at 58)
        {60, 3},   // star 3
        {125, 5},  // the last pixel of star 5
        {200, 5},  // right of the last star: as it was
    };
    SStarsRating& stars = MakeStars(R"(starfore="star_fore" starchoose="star_choose" stargap="4" starnums="5")");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        m_backend.MouseMove(Hwnd(), row.x, 15);
        EXPECT_EQ(stars.GetChosen(), row.chosen);
    }
    m_backend.MouseMove(Hwnd(), 12, 15);
    m_backend.MouseMove(Hwnd(), 250, 15);
    EXPECT_EQ(stars.GetChosen(), 1);  // right of the row leaves the mark where it was
}

TEST_F(StarsRatingTest, MoreMarkedThanStarsDrawsTheExtraOnesBeyondTheRow) {
    MakeStars(R"(starfore="star_fore" starchoose="star_choose" stargap="4" starnums="5" starchoosenums="7")");
    struct Row {
        int star;
        uint32_t color;
    } rows[] = {{1, kChoose}, {5, kChoose}, {6, kChoose}, {7, kChoose}, {8, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.star);
        const int x = 10 + (row.star - 1) * 24 + 10;
        const uint32_t pixel = PixelAt(x, 19);
        if (row.color)
            EXPECT_EQ(pixel, row.color);
        else
            EXPECT_NE(pixel, kChoose);
    }
}

TEST_F(StarsRatingTest, WithoutTheForegroundSkinItIsAPlainWindow) {
    SStarsRating& stars = MakeStars(R"(starchoose="star_choose" stargap="4" starnums="5" starchoosenums="2")");
    EXPECT_EQ(stars.GetDesiredSize(-1, -1), CSize(260, 18));  // the window's own size, not a row of stars
    m_backend.MouseMove(Hwnd(), 100, 15);
    EXPECT_EQ(stars.GetChosen(), 2);
}

TEST_F(StarsRatingTest, ARowOfMarkedStarsPaintsTheMarkedAndTheRest) {
    MakeStars(R"(starfore="star_fore" starchoose="star_choose" stargap="4" starnums="5" starchoosenums="3")");
    EXPECT_EQ(PixelAt(10 + 2 * 24 + 5, 19), kChoose);
    EXPECT_EQ(PixelAt(10 + 3 * 24 + 5, 19), kFore);
}

}  // namespace
}  // namespace SOUI
