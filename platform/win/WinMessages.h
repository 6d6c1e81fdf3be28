#pragma once

#include <functional>
#include <memory>

#include "platform/win/CMessagePayload.h"
#include "platform/win/IMessagePump.h"
#include "platform/win/WinTypes.h"

// Windows, messages, timers and loops.
//
// Every thread that creates a window, runs a loop or waits in a cross-thread
// send gets a message queue of its own, made on first use and closed when the
// thread ends (or by CloseMessageQueue). A window belongs to the thread that
// created it: its handler runs only there.
//
// - SendMessageW on the owner thread calls the handler directly (re-entrant).
//   From another thread the message is queued and the sender blocks until the
//   owner has handled it. The owner serves incoming sends in every loop it
//   runs and while it waits in a cross-thread send of its own. A send to a
//   window that is gone, or whose thread no longer takes messages, returns at
//   once without being delivered (TrySendMessageW tells which).
// - PostMessageW works from any thread; the message waits in the owner's queue.
// - Timers arrive as WM_TIMER through the owner's queue.
// - Every loop waits through the thread's pump (IMessagePump): the default
//   one polls the queue's descriptor; InstallMessagePump puts another in its
//   place (CGlibMessagePump runs a GLib main context meanwhile).
// - GetMessageQueueFd is readable while something waits for the calling
//   thread; DispatchPendingMessages handles it without blocking, so another
//   main loop can drive the queue at any depth of nested loops.
//
// All functions are thread-safe. Handlers run without any lock of this layer
// held, so they may call every function here.

using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window owned by the calling thread. Null when the handler is empty
// or the thread's queue cannot be made.
HWND CreateMessageWindow(WindowHandler handler);

// On the owner thread only: sends WM_DESTROY to the handler, then the window is
// gone: its timers stop, posted messages to it are dropped and every send still
// waiting for it returns undelivered. 0 for another thread or a non-window.
BOOL DestroyWindow(HWND hwnd);

BOOL IsWindow(HWND hwnd);

// True when hwnd is a window of the calling thread.
bool IsWindowOfCurrentThread(HWND hwnd);

// Replaces the window's handler and returns the previous one, so that a hook
// can sit in front of it and chain to it. An empty handler is refused (the
// window keeps its handler and the result is empty), as is a non-window.
WindowHandler SetWindowHandler(HWND hwnd, WindowHandler handler);
WindowHandler GetWindowHandler(HWND hwnd);

// The handler's result, or 0 when the message was not delivered.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// As SendMessageW; returns whether the handler ran. A record sent by pointer
// may be freed by the sender when it was not delivered.
bool TrySendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

// Queues the message for the window's thread. 0 for a non-window or a thread
// that no longer takes messages. A null hwnd posts to the calling thread; such
// a message reaches no handler (only WM_QUIT means something there).
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// As PostMessageW, and the message owns payload (a heap record that wParam or
// lParam points to): it is freed once, after the handler returned, or when
// the message is dropped because its window or thread is gone, or at once
// when the post fails. The handler borrows the record and never frees it.
BOOL PostMessageWithPayload(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, CMessagePayload payload);

// Posts record as lParam, owned by the message as above.
template <typename T>
BOOL PostOwnedMessage(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> record) {
    const auto lParam = reinterpret_cast<LPARAM>(record.get());
    return PostMessageWithPayload(hwnd, message, wParam, lParam, CMessagePayload::Adopt(std::move(record)));
}

// Asks the calling thread's loops to end: the main loop returns exitCode, and
// a nested modal loop ends and leaves the request for the loop around it.
void PostQuitMessage(int exitCode);

// On the owner thread: WM_TIMER (wParam = id) every elapseMs (at least 10).
// Setting a known id again restarts it. Returns id, or 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Runs the calling thread's loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

enum class ModalLoopEnd { Condition, Quit };

// A nested loop: handles messages until done() is true (tested before the
// first wait, after every message and after every wake-up) or WM_QUIT
// arrives, which is left pending for the enclosing loop. Another thread that
// makes done() true wakes the loop with WakeThread (or a post). CModalLoop is
// the same loop ended by a call instead of a condition.
ModalLoopEnd RunModalLoop(const std::function<bool()>& done);

// Makes pump the calling thread's wait for every loop it runs from now on and
// returns the previous one (null when it was the default). Null brings back
// the default pump. A pump in use by a loop further up the stack lives on
// until that loop returns. Closing the thread's queue drops its pump.
std::shared_ptr<IMessagePump> InstallMessagePump(std::shared_ptr<IMessagePump> pump);

// The calling thread's pump (the default one made on first use); null when
// the thread's queue cannot be made.
std::shared_ptr<IMessagePump> GetMessagePump();

// A descriptor of the calling thread's queue that is readable while a send, a
// posted message, a quit request or a due timer waits, or after a wake-up
// (WakeThread) that no loop has seen yet. While the thread waits in a
// cross-thread send (or WaitServingSends) only incoming sends and wake-ups
// make it readable. It belongs to the queue.
int GetMessageQueueFd();

// Handles everything that waits now without blocking, and clears a wake-up
// (every loop tests its condition again after a message anyway). Returns
// false when a quit request was taken (its code in *exitCode); true otherwise.
bool DispatchPendingMessages(int* exitCode = nullptr);

// Blocks the calling thread until done() is true, serving incoming sends
// meanwhile (posted messages and timers wait). The thread that makes done()
// true calls WakeThread with the waiter's id (GetQueueThreadId).
void WaitServingSends(const std::function<bool()>& done);

// Names the calling thread's queue for WakeThread; 0 when it cannot be made.
uint64_t GetQueueThreadId();
void WakeThread(uint64_t queueThreadId);

// The calling thread stops taking messages: its windows are gone and every
// send waiting for it returns undelivered. A later call that needs a queue
// makes a new one. Ending a thread does this by itself.
void CloseMessageQueue();
