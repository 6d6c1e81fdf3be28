#include "platform/win/WinMessages.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/win/CPollMessagePump.h"
#include "platform/win/CThreadMessageQueue.h"

namespace {

using Queue = CThreadMessageQueue;
using QueuePtr = std::shared_ptr<CThreadMessageQueue>;

constexpr UINT kMinTimerMs = 10;
// DispatchPendingMessages hands control back after this many messages, so a
// handler that keeps posting cannot starve the loop that drives the queue
// (its descriptor stays readable).
constexpr int kMaxDispatchBurst = 1000;

struct WindowEntry {
    QueuePtr owner;
    std::shared_ptr<const WindowHandler> handler;
    bool destroying = false;  // WM_DESTROY is running: a second destroy is refused
};

// Every live window and every open queue of the process. Lives for the whole
// process on purpose: threads close their queues from thread-exit code that may
// run after static destructors.
struct Registry {
    std::mutex mutex;
    std::unordered_map<uintptr_t, WindowEntry> windows;         // guarded by mutex
    std::unordered_map<uint64_t, std::weak_ptr<Queue>> queues;  // guarded by mutex
    uintptr_t nextWindow = 0x10000;                             // guarded by mutex
    uint64_t nextQueue = 1;                                     // guarded by mutex
};

Registry& GetRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

uintptr_t Key(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

// The calling thread's queue and pump; closing the queue is the thread's last word.
struct ThreadQueue {
    QueuePtr queue;
    std::shared_ptr<IMessagePump> pump;  // null: the default, made on first wait
    uint64_t id = 0;
    ~ThreadQueue() { Release(); }
    void Release();
};

thread_local ThreadQueue t_queue;

void ThreadQueue::Release() {
    if (!queue)
        return;
    QueuePtr closing = std::move(queue);
    // A loop further up the stack keeps its own reference to the pump.
    pump.reset();
    Registry& registry = GetRegistry();
    {
        std::lock_guard lock(registry.mutex);
        std::erase_if(registry.windows, [&](const auto& entry) { return entry.second.owner == closing; });
        // The id stays known while the queue lives, so that a thread waiting
        // in WaitServingSends on a queue closed meanwhile can still be woken.
    }
    closing->Close();
}

// Loops hold the queue by a shared pointer: a handler may close it meanwhile.
QueuePtr CurrentQueuePtr() {
    if (!t_queue.queue) {
        QueuePtr queue = Queue::Create(nullptr);
        if (!queue)
            return nullptr;
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        std::erase_if(registry.queues, [](const auto& entry) { return entry.second.expired(); });
        t_queue.id = registry.nextQueue++;
        registry.queues.emplace(t_queue.id, queue);
        t_queue.queue = std::move(queue);
    }
    return t_queue.queue;
}

Queue* CurrentQueue() { return CurrentQueuePtr().get(); }

// The handler of a window of the calling thread, or null.
std::shared_ptr<const WindowHandler> OwnHandler(HWND hwnd) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(Key(hwnd));
    if (it == registry.windows.end() || !t_queue.queue || it->second.owner != t_queue.queue)
        return nullptr;
    return it->second.handler;
}

void ServeSend(const std::shared_ptr<CSendRecord>& record) {
    std::shared_ptr<const WindowHandler> handler = OwnHandler(record->hwnd);
    if (!handler) {
        Queue::Reply(record, false, 0);
        return;
    }
    const LRESULT result = (*handler)(record->hwnd, record->message, record->wParam, record->lParam);
    Queue::Reply(record, true, result);
}

void DispatchPosted(const MSG& msg) {
    if (!msg.hwnd)
        return;
    if (std::shared_ptr<const WindowHandler> handler = OwnHandler(msg.hwnd)) {
        (*handler)(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}

enum class Step { Continue, Quit, Closed };

// Handles one item (a posted payload goes with the item, after the handler).
Step Dispatch(Queue::Item& item, int* exitCode) {
    switch (item.kind) {
    case Queue::Item::Kind::Send:
        ServeSend(item.send);
        return Step::Continue;
    case Queue::Item::Kind::Post:
        if (item.msg.message == WM_QUIT && !item.msg.hwnd) {
            if (exitCode)
                *exitCode = static_cast<int>(item.msg.wParam);
            return Step::Quit;
        }
        DispatchPosted(item.msg);
        return Step::Continue;
    case Queue::Item::Kind::Timer:
        DispatchPosted(item.msg);
        return Step::Continue;
    case Queue::Item::Kind::Quit:
        if (exitCode)
            *exitCode = item.exitCode;
        return Step::Quit;
    case Queue::Item::Kind::Closed:
        if (exitCode)
            *exitCode = -1;
        return Step::Closed;
    case Queue::Item::Kind::None:
        return Step::Continue;
    }
    return Step::Continue;
}

std::shared_ptr<IMessagePump> CurrentPump() {
    if (!CurrentQueue())
        return nullptr;
    if (!t_queue.pump)
        t_queue.pump = std::make_shared<CPollMessagePump>();
    return t_queue.pump;
}

// Sets the queue's filter for the life of one loop and puts the previous back.
class FilterScope {
public:
    FilterScope(Queue& queue, Queue::Filter filter) : m_queue(queue), m_previous(queue.SetFilter(filter)) {}
    ~FilterScope() { m_queue.SetFilter(m_previous); }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;

private:
    Queue& m_queue;
    Queue::Filter m_previous;
};

// The one loop of the layer: clear the wake-up, test done(), handle what
// waits, else wait in the pump. The wake-up is cleared before the test, so a
// thread that makes done() true and then wakes the queue can never be missed.
// Continue when done() ended it; otherwise why the queue ended it.
template <typename Done>
Step PumpUntil(const QueuePtr& self, Queue::Filter filter, Done done, int* exitCode) {
    FilterScope scope(*self, filter);
    const std::shared_ptr<IMessagePump> pump = CurrentPump();
    for (;;) {
        self->ClearWake();
        if (done())
            return Step::Continue;
        Queue::Item item = self->Take();
        if (item.kind == Queue::Item::Kind::None) {
            pump->WaitForWork(IMessagePump::Clock::time_point::max());
            continue;
        }
        const Step step = Dispatch(item, exitCode);
        if (step != Step::Continue)
            return step;
    }
}

}  // namespace

HWND CreateMessageWindow(WindowHandler handler) {
    if (!handler)
        return nullptr;
    if (!CurrentQueue())
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    const uintptr_t key = registry.nextWindow++;
    registry.windows.emplace(key,
                             WindowEntry{t_queue.queue, std::make_shared<const WindowHandler>(std::move(handler))});
    return reinterpret_cast<HWND>(key);
}

BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<const WindowHandler> handler;
    Registry& registry = GetRegistry();
    {
        std::lock_guard lock(registry.mutex);
        auto it = registry.windows.find(Key(hwnd));
        if (it == registry.windows.end() || it->second.owner != t_queue.queue || it->second.destroying)
            return 0;
        it->second.destroying = true;
        handler = it->second.handler;
    }
    (*handler)(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(registry.mutex);
        registry.windows.erase(Key(hwnd));
    }
    // After the erase no new send can reach this queue for hwnd; sweep the
    // ones already waiting.
    if (t_queue.queue)
        t_queue.queue->DropWindow(hwnd);
    return 1;
}

BOOL IsWindow(HWND hwnd) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.windows.count(Key(hwnd)) ? 1 : 0;
}

bool IsWindowOfCurrentThread(HWND hwnd) { return OwnHandler(hwnd) != nullptr; }

WindowHandler SetWindowHandler(HWND hwnd, WindowHandler handler) {
    if (!handler)
        return {};
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(Key(hwnd));
    if (it == registry.windows.end())
        return {};
    WindowHandler previous = *it->second.handler;
    it->second.handler = std::make_shared<const WindowHandler>(std::move(handler));
    return previous;
}

WindowHandler GetWindowHandler(HWND hwnd) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(Key(hwnd));
    return it == registry.windows.end() ? WindowHandler{} : *it->second.handler;
}

bool TrySendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (result)
        *result = 0;
    if (std::shared_ptr<const WindowHandler> handler = OwnHandler(hwnd)) {
        const LRESULT value = (*handler)(hwnd, message, wParam, lParam);
        if (result)
            *result = value;
        return true;
    }
    QueuePtr self = CurrentQueuePtr();
    if (!self)
        return false;
    auto record = std::make_shared<CSendRecord>();
    record->hwnd = hwnd;
    record->message = message;
    record->wParam = wParam;
    record->lParam = lParam;
    record->sender = t_queue.queue;
    {
        // Pushing under the registry lock orders the send before any
        // DestroyWindow's erase, whose sweep then answers it.
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.windows.find(Key(hwnd));
        if (it == registry.windows.end() || it->second.owner == t_queue.queue)
            return false;
        if (!it->second.owner->PushSend(record))
            return false;
    }
    // Served here: incoming sends only; posts and timers wait for a loop.
    const Step step = PumpUntil(
        self, Queue::Filter::SendsOnly, [&record] { return record->done.load(std::memory_order_acquire); }, nullptr);
    if (step != Step::Continue)
        return false;  // this thread's queue closed meanwhile
    if (result)
        *result = record->result;
    return record->delivered;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    TrySendMessageW(hwnd, message, wParam, lParam, &result);
    return result;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageWithPayload(hwnd, message, wParam, lParam, CMessagePayload());
}

BOOL PostMessageWithPayload(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, CMessagePayload payload) {
    const MSG msg{hwnd, message, wParam, lParam};
    QueuePtr target;
    if (!hwnd) {
        target = CurrentQueuePtr();
    } else {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.windows.find(Key(hwnd));
        if (it != registry.windows.end())
            target = it->second.owner;
    }
    // Pushed outside the registry lock: a window destroyed meanwhile is swept
    // by DestroyWindow's DropWindow or, when the push comes after the sweep,
    // the message reaches no handler and its payload goes with it.
    if (!target)
        return 0;  // `payload` frees the record on return
    return target->PushPost(msg, std::move(payload)) ? 1 : 0;
}

void PostQuitMessage(int exitCode) {
    if (Queue* self = CurrentQueue())
        self->RequestQuit(exitCode);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    if (!OwnHandler(hwnd))
        return 0;
    t_queue.queue->SetTimer(hwnd, id, std::chrono::milliseconds(std::max(elapseMs, kMinTimerMs)));
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    if (!OwnHandler(hwnd))
        return 0;
    return t_queue.queue->KillTimer(hwnd, id) ? 1 : 0;
}

int RunMessageLoop() {
    QueuePtr self = CurrentQueuePtr();
    if (!self)
        return -1;
    int exitCode = 0;
    PumpUntil(
        self, Queue::Filter::All, [] { return false; }, &exitCode);
    return exitCode;
}

ModalLoopEnd RunModalLoop(const std::function<bool()>& done) {
    QueuePtr self = CurrentQueuePtr();
    if (!self)
        return ModalLoopEnd::Quit;
    int exitCode = 0;
    const Step step = PumpUntil(self, Queue::Filter::All, done, &exitCode);
    if (step == Step::Continue)
        return ModalLoopEnd::Condition;
    // Hand the request on, so that every enclosing loop ends too.
    if (step == Step::Quit)
        self->RequestQuit(exitCode);
    return ModalLoopEnd::Quit;
}

std::shared_ptr<IMessagePump> InstallMessagePump(std::shared_ptr<IMessagePump> pump) {
    if (!CurrentQueue())
        return nullptr;
    std::shared_ptr<IMessagePump> previous = std::move(t_queue.pump);
    t_queue.pump = std::move(pump);
    if (std::dynamic_pointer_cast<CPollMessagePump>(previous))
        return nullptr;
    return previous;
}

std::shared_ptr<IMessagePump> GetMessagePump() { return CurrentPump(); }

int GetMessageQueueFd() {
    Queue* self = CurrentQueue();
    return self ? self->GetFd() : -1;
}

bool DispatchPendingMessages(int* exitCode) {
    QueuePtr self = CurrentQueuePtr();
    if (!self)
        return true;
    // A wake-up is news for whichever loop tests its condition next; left set
    // it would keep the descriptor readable for the main loop that drives us.
    self->ClearWake();
    for (int handled = 0; handled < kMaxDispatchBurst; ++handled) {
        Queue::Item item = self->Take();
        if (item.kind == Queue::Item::Kind::None)
            return true;
        if (Dispatch(item, exitCode) != Step::Continue)
            return false;
    }
    return true;
}

void WaitServingSends(const std::function<bool()>& done) {
    QueuePtr self = CurrentQueuePtr();
    if (!self)
        return;
    PumpUntil(self, Queue::Filter::SendsOnly, done, nullptr);
}

uint64_t GetQueueThreadId() { return CurrentQueue() ? t_queue.id : 0; }

void WakeThread(uint64_t queueThreadId) {
    QueuePtr queue;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.queues.find(queueThreadId);
        if (it != registry.queues.end())
            queue = it->second.lock();
    }
    if (queue)
        queue->Wake();
}

void CloseMessageQueue() { t_queue.Release(); }
