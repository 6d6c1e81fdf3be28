#pragma once

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <vector>

#include "platform/kit/SKitDefs.h"

namespace SOUI {

// The messages one class handles itself, by number. Each entry's function
// takes the message apart (points, keys, pointers) and calls the class's
// typed handler, answering as ProcessSwndMessage answers: TRUE when the
// message was handled (its answer in `result`), FALSE to leave it unhandled.
//
// A class makes its map once (a function-local static); its
// ProcessSwndMessage runs `Dispatch` and hands what the map does not name to
// its base class. Several messages may share one function. Read-only once
// made; UI thread only, like the windows it serves.
template <class T>
class SMessageMap {
public:
    using Handler = BOOL (*)(T& self, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    struct Entry {
        UINT msg;
        Handler handle;
    };

    SMessageMap(std::initializer_list<Entry> entries) : m_entries(entries) {
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.msg < b.msg; });
        assert(std::adjacent_find(m_entries.begin(), m_entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.msg == b.msg; }) == m_entries.end());
    }

    // Runs the message's handler (its answer in `handled`); false, `handled`
    // untouched, when the map does not name the message.
    bool Dispatch(T& self, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result, BOOL& handled) const {
        auto it =
            std::lower_bound(m_entries.begin(), m_entries.end(), msg, [](const Entry& e, UINT m) { return e.msg < m; });
        if (it == m_entries.end() || it->msg != msg)
            return false;
        handled = it->handle(self, msg, wParam, lParam, result);
        return true;
    }

private:
    std::vector<Entry> m_entries;  // sorted by message
};

}  // namespace SOUI
