/*
 * Posts a semaphore, sleeping and retrying while sem_post reports EOVERFLOW.
 */
#include "foundation/SemaphoreRelease.h"

#include <cerrno>
#include <chrono>
#include <thread>

bool ReleaseSemaphoreRetrying(sem_t* semaphore) {
    if (!semaphore)
        return false;
    for (;;) {
        if (sem_post(semaphore) == 0)
            return true;
        if (errno != EOVERFLOW)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
