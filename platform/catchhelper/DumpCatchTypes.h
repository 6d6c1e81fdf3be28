#pragma once

#include <cstdint>

// The crash record that "catchhelper.so" hands to its observer, shaped as the
// observer's report expects it. On this system the code is the signal number,
// the flags are the signal's si_code, the address is the instruction pointer
// at the fault and there are no parameters.
struct DUMP_EXCEPTION_RECORD {
    static constexpr int kMaximumParameters = 15;

    uint32_t ExceptionCode = 0;
    uint32_t ExceptionFlags = 0;
    DUMP_EXCEPTION_RECORD* ExceptionRecord = nullptr;  // a nested record; always null here
    void* ExceptionAddress = nullptr;
    uint32_t NumberParameters = 0;
    uintptr_t ExceptionInformation[kMaximumParameters] = {};
};

// The record and the thread's machine context (a ucontext_t) at the fault.
struct DUMP_EXCEPTION_POINTERS {
    DUMP_EXCEPTION_RECORD* ExceptionRecord = nullptr;
    void* ContextRecord = nullptr;
};
