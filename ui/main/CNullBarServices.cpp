/*
 * One process-wide instance, created on the first call to Instance; C++11 makes that
 * initialisation thread-safe.
 */
#include "ui/main/CNullBarServices.h"

CNullBarServices& CNullBarServices::Instance() {
    static CNullBarServices instance;
    return instance;
}
