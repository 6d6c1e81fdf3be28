#include <gtest/gtest.h>

#include <thread>

#include "net/CCsLock.h"

TEST(CCsLockTest, OwnerMayLockAgainAndOthersCannotUnlock) {
    CCsLock lock;
    lock.Init();
    lock.Lock();
    lock.Lock();
    // Another thread neither gets the lock nor can release it.
    std::thread([&] {
        EXPECT_FALSE(lock.TryLock());
        lock.Unlock();
        EXPECT_FALSE(lock.TryLock());
    }).join();
    lock.Unlock();
    std::thread([&] { EXPECT_FALSE(lock.TryLock()); }).join();
    lock.Unlock();
    // Released twice by its owner: free for another thread now.
    std::thread([&] {
        EXPECT_TRUE(lock.TryLock());
        lock.Unlock();
    }).join();
    // An unlock without a lock does nothing.
    lock.Unlock();
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
    lock.Delete();
}
