/*
 * Hands out the one shared null-service object, made on first use.
 */
#include "ui/main/bars/CNullBarServices.h"

CNullBarServices& CNullBarServices::Instance() {
    static CNullBarServices instance;
    return instance;
}
