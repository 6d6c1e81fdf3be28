#pragma once

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/SKitDefs.h"

namespace SOUI {

// The attributes one class takes itself, by name. Each entry's function
// parses a value and sets what the attribute names, answering as
// OnAttribute answers: S_OK (handled; a window refreshes), S_FALSE
// (handled) or E_FAIL (rejected; nothing changed). Names are lower case, as
// SetAttribute hands them on; several names may share one function (aliases).
//
// A class makes its table once (a function-local static) and its
// OnAttribute looks the name up there before handing it on to its base
// class, so a derived class's entry is found before its base's.
// Read-only once made; UI thread only, like the objects it sets.
template <class T>
class SAttrTable {
public:
    using Setter = HRESULT (*)(T& self, const std::wstring& value, bool loading);
    struct Entry {
        std::wstring_view name;
        Setter set;
    };

    SAttrTable(std::initializer_list<Entry> entries) : m_entries(entries) {
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        assert(std::adjacent_find(m_entries.begin(), m_entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.name == b.name; }) == m_entries.end());
    }

    // The setter of the name, or null when this table has none.
    Setter Find(std::wstring_view name) const {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                   [](const Entry& e, std::wstring_view n) { return e.name < n; });
        return it != m_entries.end() && it->name == name ? it->set : nullptr;
    }

    // Sets the attribute when the table names it (its answer in `hr`);
    // false, `hr` untouched, when it does not.
    bool Apply(T& self, const std::wstring& name, const std::wstring& value, bool loading, HRESULT& hr) const {
        Setter set = Find(name);
        if (!set)
            return false;
        hr = set(self, value, loading);
        return true;
    }

    // Every name, sorted.
    std::vector<std::wstring_view> Names() const {
        std::vector<std::wstring_view> names;
        names.reserve(m_entries.size());
        for (const Entry& e : m_entries)
            names.push_back(e.name);
        return names;
    }

private:
    std::vector<Entry> m_entries;  // sorted by name
};

}  // namespace SOUI
