#pragma once

#include <semaphore.h>

// Posts the semaphore; while it stands at its highest count, tries again every
// 20 ms until a waiter has made room. False for a null semaphore or any other
// error. Any thread.
bool ReleaseSemaphoreRetrying(sem_t* semaphore);
