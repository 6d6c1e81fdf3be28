/*
 * Checks the worker counters, which track how many worker threads exist and how many of them are
 * active rather than paused, against a maximum of active workers. The first test drives a table of
 * enter, leave, pause and resume steps and checks the returned state bits and every count after
 * each step. The second moves the maximum, and the third shows that a paused worker still holds a
 * slot for EnterIfSlotFree.
 */
#include "engine/CWorkerCounters.h"

#include <gtest/gtest.h>

namespace {

TEST(CWorkerCounters, CountingResultsAndCapacity) {
    enum class Op { Enter, Leave, PauseOne, ResumeOne };
    struct Step {
        Op op;
        uint32_t bits;  // result after the change
        int threads, active;
        bool full, over;
    };
    // maxActive 1 throughout.
    const Step steps[] = {
        {Op::Enter, 0, 1, 1, true, false},
        {Op::Enter, 0, 2, 2, true, true},
        {Op::PauseOne, 0, 2, 1, true, false},
        {Op::PauseOne, CWorkerCounters::kNoActive, 2, 0, false, false},
        {Op::ResumeOne, 0, 2, 1, true, false},
        {Op::Leave, CWorkerCounters::kNoActive, 1, 0, false, false},
        {Op::ResumeOne, 0, 1, 1, true, false},
        {Op::Leave, CWorkerCounters::kNoActive | CWorkerCounters::kNoThreads, 0, 0, false, false},
    };
    CWorkerCounters counters;
    int row = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(row++);
        CStateUtil result;
        // Preset to 0xFF so that a row expecting 0 passes only if the operation really wrote its
        // result.
        result.SetState(0xFF);
        switch (s.op) {
        case Op::Enter:
            result = counters.Enter();
            break;
        case Op::Leave:
            result = counters.Leave();
            break;
        case Op::PauseOne:
            result = counters.PauseOne();
            break;
        case Op::ResumeOne:
            result = counters.ResumeOne();
            break;
        }
        EXPECT_EQ(result.GetState(), s.bits);
        EXPECT_EQ(counters.ThreadCount(), s.threads);
        EXPECT_EQ(counters.ActiveCount(), s.active);
        // Paused workers are not in the table but derived from it: in the third row, two threads
        // with one active leave one paused.
        EXPECT_EQ(counters.PausedCount(), s.threads - s.active);
        EXPECT_EQ(counters.IsFull(), s.full);
        EXPECT_EQ(counters.IsOverCapacity(), s.over);
        EXPECT_EQ(counters.HasActive(), s.active > 0);
    }
}

// With a maximum of 2, one active worker is not full, two are full, three are over capacity, and
// RemoveActive brings the count back to two.
TEST(CWorkerCounters, MaxActiveMovesTheLimits) {
    CWorkerCounters counters;
    counters.SetMaxActive(2);
    counters.Enter();
    EXPECT_FALSE(counters.IsFull());
    counters.AddActive();
    EXPECT_TRUE(counters.IsFull());
    EXPECT_FALSE(counters.IsOverCapacity());
    counters.AddActive();
    EXPECT_TRUE(counters.IsOverCapacity());
    counters.RemoveActive();
    EXPECT_EQ(counters.ActiveCount(), 2);
    EXPECT_EQ(counters.GetMaxActive(), 2);
}

}  // namespace

// A paused worker keeps its slot: a new worker enters only while threads
// (active and paused) stay below the limit.
TEST(CWorkerCounters, PausedWorkersKeepTheirSlots) {
    CWorkerCounters counters;
    counters.SetMaxActive(2);
    EXPECT_TRUE(counters.EnterIfSlotFree());
    counters.PauseOne();
    EXPECT_FALSE(counters.IsFull()) << "by active workers alone there is room";
    EXPECT_TRUE(counters.EnterIfSlotFree());
    EXPECT_EQ(counters.ThreadCount(), 2);
    EXPECT_FALSE(counters.EnterIfSlotFree()) << "the paused worker holds the second slot";
    EXPECT_EQ(counters.ThreadCount(), 2);
    EXPECT_EQ(counters.ActiveCount(), 1);
    counters.ResumeOne();
    counters.Leave();
    EXPECT_TRUE(counters.EnterIfSlotFree());
}
