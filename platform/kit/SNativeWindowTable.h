#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/kit/render/CSize.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

class SHostWnd;

// What every back end keeps of a host's native window; a back end's own
// record derives from it and adds what only that back end knows.
struct SNativeWindowRecord {
    SHostWnd* host = nullptr;
    HWND hwnd = nullptr;
    HWND owner = nullptr;  // the window it stays above and with, a window of the same table (null: none)
    uint64_t order = 0;    // place in the order of creation
    bool visible = false;
    bool enabled = true;
    bool noActivate = false;  // never takes the keyboard, not even when shown or clicked
    bool minimized = false;
    bool maximized = false;
    bool taskbarButton = true;  // listed in the taskbar (a tool window is not)
    CSize minSize;              // the smallest size the user may give it, screen pixels (0: none)
};

// A back end's native windows by handle, with the look-ups both back ends
// answer alike. Each record is owned here and keeps its address for its life
// (callbacks of the display may hold it). Record derives from
// SNativeWindowRecord. UI thread only.
template <class Record>
class SNativeWindowTable {
public:
    using Map = std::map<HWND, std::unique_ptr<Record>>;

    // Keeps the record under the handle, numbered in the order of creation;
    // null, nothing kept, when the handle already has one.
    Record* Add(HWND hwnd, std::unique_ptr<Record> record) {
        if (!record || m_records.count(hwnd))
            return nullptr;
        record->hwnd = hwnd;
        record->order = m_nextOrder++;
        Record* added = record.get();
        m_records.emplace(hwnd, std::move(record));
        return added;
    }
    // Hands back the handle's record (null when none), no longer kept. The windows it owned
    // have no owner from now on, as a window system forgets a destroyed owner.
    std::unique_ptr<Record> Remove(HWND hwnd) {
        auto it = m_records.find(hwnd);
        if (it == m_records.end())
            return nullptr;
        std::unique_ptr<Record> removed = std::move(it->second);
        m_records.erase(it);
        for (auto& [handle, record] : m_records)
            if (record->owner == hwnd)
                record->owner = nullptr;
        return removed;
    }
    // Gives the window another owner (null: none). False, nothing changed, when the window or
    // the owner is no window here, or the two are one.
    bool SetOwner(HWND hwnd, HWND owner) {
        Record* record = Find(hwnd);
        if (!record || owner == hwnd || (owner && !Contains(owner)))
            return false;
        record->owner = owner;
        return true;
    }
    // Adds or removes the window's taskbar button; false when it is no window here.
    bool SetTaskbarButton(HWND hwnd, bool shown) {
        Record* record = Find(hwnd);
        if (!record)
            return false;
        record->taskbarButton = shown;
        return true;
    }
    Record* Find(HWND hwnd) const {
        auto it = m_records.find(hwnd);
        return it == m_records.end() ? nullptr : it->second.get();
    }
    bool Contains(HWND hwnd) const { return m_records.count(hwnd) > 0; }
    // A field of the window's record; `fallback` when it is no window here.
    template <class T>
    T Get(HWND hwnd, T SNativeWindowRecord::*field, T fallback = T()) const {
        const Record* record = Find(hwnd);
        return record ? record->*field : fallback;
    }
    // The windows in order of creation.
    std::vector<HWND> GetWindows() const {
        std::vector<const Record*> ordered;
        for (const auto& [hwnd, record] : m_records)
            ordered.push_back(record.get());
        std::sort(ordered.begin(), ordered.end(), [](const Record* a, const Record* b) { return a->order < b->order; });
        std::vector<HWND> out;
        for (const Record* record : ordered)
            out.push_back(record->hwnd);
        return out;
    }
    // By handle.
    typename Map::const_iterator begin() const { return m_records.begin(); }
    typename Map::const_iterator end() const { return m_records.end(); }

private:
    Map m_records;
    uint64_t m_nextOrder = 0;
};

}  // namespace SOUI
