/*
 * Turns a fatal signal into an exception record and a one-line text, hands both to the registered
 * observer, then lets the signal end the process with its default action. RegisterObserver stores
 * the observer and, once per process, gives the calling thread an alternate stack and installs the
 * handlers. OnCrashSignal reads the observer through an atomic and uses g_handling so that only
 * the first crash reaches it. The text is built in a fixed buffer, with no allocation or formatted
 * output.
 */
#include "platform/catchhelper/CDumpCatchMgr.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/catchhelper/CDumpCatchObserverBase.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Room for the observer's report (an HTTP request) on the alternate stack.
constexpr size_t kAltStackBytes = 1024 * 1024;

std::atomic<CDumpCatchObserverBase*> g_observer{nullptr};
// Set by the first crash: a second signal while it is handled ends the process.
std::atomic<bool> g_handling{false};

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Reads the program counter from the saved machine context; on other architectures, or without a
// context, the record gets a null address.
void* InstructionPointer(const void* context) {
    if (!context)
        return nullptr;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

// A fixed buffer filled only with async-signal-safe steps (no printf, no heap).
class SignalSafeText {
public:
    SignalSafeText& Add(const char* text) {
        // Stops one byte short of the buffer, so an overlong text is cut and the buffer stays
        // terminated.
        for (; text && *text && m_length + 1 < sizeof(m_buffer); ++text)
            m_buffer[m_length++] = *text;
        m_buffer[m_length] = '\0';
        return *this;
    }
    SignalSafeText& AddDecimal(long long value) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps the most negative value in range:
        // -9223372036854775808 gives a magnitude of 9223372036854775808.
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (negative)
            digits[n++] = '-';
        char text[24];
        for (int i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        text[n] = '\0';
        return Add(text);
    }
    // "0x" and every hexadecimal digit of a pointer, upper case.
    SignalSafeText& AddPointer(const void* pointer) {
        const auto value = reinterpret_cast<uintptr_t>(pointer);
        char text[2 + 2 * sizeof(uintptr_t) + 1] = {'0', 'x'};
        // The shifts take the highest nibble first; on 64-bit, a pointer of 0x1A gives
        // "0x000000000000001A".
        for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i)
            text[2 + i] = "0123456789ABCDEF"[(value >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 0xF];
        text[sizeof(text) - 1] = '\0';
        return Add(text);
    }
    const char* Get() const { return m_buffer; }

private:
    char m_buffer[512] = {};
    size_t m_length = 0;
};

// The default action for sig from now on, and sig once more: it is blocked
// while its handler runs, so it arrives as the handler returns.
void Reraise(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    raise(sig);
}

void OnCrashSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    // A crash while the first is being handled, including one inside the observer, skips the
    // report and only re-raises the signal with its default action.
    if (g_handling.exchange(true)) {
        Reraise(sig);
        errno = savedErrno;
        return;
    }
    // The record uses the signal number as the code and si_code as the flags; it carries no
    // parameters.
    DUMP_EXCEPTION_RECORD record;
    record.ExceptionCode = static_cast<uint32_t>(sig);
    record.ExceptionFlags = static_cast<uint32_t>(info ? info->si_code : 0);
    record.ExceptionAddress = InstructionPointer(context);
    record.NumberParameters = 0;
    DUMP_EXCEPTION_POINTERS pointers;
    pointers.ExceptionRecord = &record;
    pointers.ContextRecord = context;

    SignalSafeText text;
    text.Add("Signal ").Add(SignalName(sig)).Add(" (").AddDecimal(sig).Add("), code ");
    text.AddDecimal(info ? info->si_code : 0).Add(", fault address ").AddPointer(info ? info->si_addr : nullptr);
    text.Add(", instruction ").AddPointer(record.ExceptionAddress).Add(", process ").AddDecimal(getpid());
    text.Add(", thread ").AddDecimal(static_cast<long long>(syscall(SYS_gettid))).Add("\n");

    if (CDumpCatchObserverBase* observer = g_observer.load())
        observer->OnException(&pointers, text.Get());
    // Re-raising after the report lets the process end as that signal's default action would end
    // it.
    Reraise(sig);
    errno = savedErrno;
}

void GiveThreadAltStack() {
    stack_t current{};
    // A thread that already has an enabled alternate stack of at least 1 MiB keeps it.
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackBytes)
        return;
    // Never freed: the thread may crash at any time until the process ends.
    void* memory = mmap(nullptr, kAltStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackBytes;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0)
        munmap(memory, kAltStackBytes);
}

void InstallHandlers() {
    for (int sig : kCrashSignals) {
        struct sigaction action {};
        action.sa_sigaction = OnCrashSignal;
        // SA_ONSTACK runs the handler on the alternate stack where the thread has one; with an
        // empty mask, only the signal being handled is blocked while it runs.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

void CDumpCatchMgr::RegisterObserver(CDumpCatchObserverBase* observer) {
    g_observer.store(observer);
    // call_once sets things up on the first registration only; later calls just replace the
    // observer.
    static std::once_flag installed;
    std::call_once(installed, [] {
        GiveThreadAltStack();
        InstallHandlers();
    });
}
