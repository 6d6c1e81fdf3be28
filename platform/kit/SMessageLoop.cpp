/*
 * Runs the kit's main and nested message loops, keeping what a run needs in a shared State so the
 * loop object may be destroyed mid-run. Each Run pushes its State on a per-thread list that
 * GetCurrent reads from the innermost end, and removes it when the run returns; the destructor
 * detaches the object from its State and ends a running nested loop.
 */
#include "platform/kit/SMessageLoop.h"

#include <algorithm>

#include "platform/win/CModalLoop.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

struct SMessageLoop::State {
    Kind kind;
    SMessageLoop* owner;               // null once the loop object is gone
    std::shared_ptr<CModalLoop> loop;  // the current or next nested run
    std::vector<IMessageFilter*> filters;
    bool running = false;
};

namespace {

std::vector<std::shared_ptr<SMessageLoop::State>>& RunningLoops() {
    thread_local std::vector<std::shared_ptr<SMessageLoop::State>> loops;
    return loops;
}

}  // namespace

SMessageLoop::SMessageLoop(Kind kind) : m_state(std::make_shared<State>()) {
    m_state->kind = kind;
    m_state->owner = this;
    if (kind == Kind::Nested)
        m_state->loop = std::make_shared<CModalLoop>();
}

// Clearing owner hides this loop from GetCurrent, and ending the nested run makes its Run return
// kQuitResult after this object is gone.
SMessageLoop::~SMessageLoop() {
    m_state->owner = nullptr;
    m_state->filters.clear();
    if (m_state->running && m_state->loop)
        m_state->loop->End(kQuitResult);
}

int SMessageLoop::Run() {
    std::shared_ptr<State> state = m_state;  // outlives this object when it is deleted meanwhile
    auto& running = RunningLoops();
    running.push_back(state);
    state->running = true;
    int code = 0;
    if (state->kind == Kind::Main) {
        code = RunMessageLoop();
    } else {
        std::shared_ptr<CModalLoop> loop = state->loop;
        code = loop->Run();
        // A run ended other than through End answers kQuitResult.
        if (loop->GetEndReason() != CModalLoop::EndReason::Ended)
            code = kQuitResult;
        // The next run starts fresh.
        state->loop = std::make_shared<CModalLoop>();
    }
    state->running = false;
    // Found rather than popped, so the run removes its own entry.
    running.erase(std::find(running.begin(), running.end(), state));
    return code;
}

void SMessageLoop::Quit(int code) {
    if (m_state->kind == Kind::Main) {
        PostQuitMessage(code);
        return;
    }
    m_state->loop->End(code);
}

bool SMessageLoop::IsRunning() const { return m_state->running; }

void SMessageLoop::AddMessageFilter(IMessageFilter* filter) {
    if (filter && std::find(m_state->filters.begin(), m_state->filters.end(), filter) == m_state->filters.end())
        m_state->filters.push_back(filter);
}

void SMessageLoop::RemoveMessageFilter(IMessageFilter* filter) {
    auto& f = m_state->filters;
    f.erase(std::remove(f.begin(), f.end(), filter), f.end());
}

BOOL SMessageLoop::PreTranslateMessage(MSG* msg) {
    // Iterates a copy, so a filter may add or remove filters during the call; the first filter
    // that handles the message stops the rest.
    std::vector<IMessageFilter*> filters = m_state->filters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it)
        if ((*it)->PreTranslateMessage(msg))
            return 1;
    return 0;
}

SMessageLoop* SMessageLoop::GetCurrent() {
    auto& running = RunningLoops();
    // Skips runs whose loop object was destroyed while they run.
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        if ((*it)->owner)
            return (*it)->owner;
    return nullptr;
}

}  // namespace SOUI
