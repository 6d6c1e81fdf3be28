/*
 * Keeps name-to-id records sorted by name for bisection; ids are looked up by a linear scan.
 */
#include "platform/kit/SNamedIdTable.h"

#include <algorithm>

namespace SOUI {

void SNamedIdTable::Init(std::vector<SNamedID> records) {
    auto less = [](const SNamedID& a, const SNamedID& b) { return a.name < b.name; };
    // stable_sort keeps duplicates of a name in their given order; input already sorted is taken
    // as it is.
    if (!std::is_sorted(records.begin(), records.end(), less))
        std::stable_sort(records.begin(), records.end(), less);
    m_records = std::move(records);
}

int SNamedIdTable::Name2ID(std::wstring_view name) const {
    size_t lo = 0, hi = m_records.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int cmp = std::wstring_view(m_records[mid].name).compare(name);
        if (cmp == 0)
            return m_records[mid].id;
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // 0 when the name is absent, the same answer as a record whose id is 0.
    return 0;
}

std::wstring SNamedIdTable::ID2Name(int id) const {
    for (const SNamedID& r : m_records)
        if (r.id == id)
            return r.name;
    return {};
}

}  // namespace SOUI
