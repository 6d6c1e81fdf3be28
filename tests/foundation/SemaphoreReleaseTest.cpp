/*
 * Checks ReleaseSemaphoreRetrying. A null semaphore fails, and an empty one is posted once. One
 * already at SEM_VALUE_MAX is posted from another thread only after the main thread takes a unit,
 * which leaves it at the maximum again.
 */
#include "foundation/SemaphoreRelease.h"

#include <climits>
#include <future>

#include <gtest/gtest.h>

namespace {

TEST(SemaphoreRelease, PostsAndWaitsForRoomAtTheHighestCount) {
    EXPECT_FALSE(ReleaseSemaphoreRetrying(nullptr));
    sem_t semaphore;
    ASSERT_EQ(sem_init(&semaphore, 0, 0), 0);
    EXPECT_TRUE(ReleaseSemaphoreRetrying(&semaphore));
    int value = -1;
    sem_getvalue(&semaphore, &value);
    EXPECT_EQ(value, 1);
    sem_destroy(&semaphore);

    // Full: the post goes through once a waiter took one.
    ASSERT_EQ(sem_init(&semaphore, 0, SEM_VALUE_MAX), 0);
    // The async post cannot go through at the highest count until sem_wait makes room, so get()
    // returns only after that wait.
    std::future<bool> posted = std::async(std::launch::async, [&] { return ReleaseSemaphoreRetrying(&semaphore); });
    ASSERT_EQ(sem_wait(&semaphore), 0);
    EXPECT_TRUE(posted.get());
    sem_getvalue(&semaphore, &value);
    EXPECT_EQ(value, SEM_VALUE_MAX);
    sem_destroy(&semaphore);
}

}  // namespace
