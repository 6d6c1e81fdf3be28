#pragma once

#include <cassert>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by QxVector::Get for a key that is not in the index. Users look keys
// up with IndexOf first; the error is a programming error when it escapes.
class CQxVectorKeyError : public std::out_of_range {
public:
    CQxVectorKeyError() : std::out_of_range("QxVector::Get: key not found") {}
    const wchar_t* GetText() const { return L"call QxVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key"; }
};

// Values in insertion order, each reachable by position and by one or more
// keys (an ordered index). Removing a value drops every key of it and moves
// the later values down by one. Takes no lock: every user guards it.
template <typename KEY, typename VALUE>
class QxVector {
public:
    // Replaces the value of a known key in place; otherwise appends it.
    void Set(const KEY& key, const VALUE& value) {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            m_values[static_cast<size_t>(it->second)] = value;
            return;
        }
        m_values.push_back(value);
        m_index.emplace(key, static_cast<int>(m_values.size()) - 1);
    }

    // Throws CQxVectorKeyError for a missing key.
    VALUE& Get(const KEY& key) { return m_values[static_cast<size_t>(PositionOrThrow(key))]; }
    const VALUE& Get(const KEY& key) const { return m_values[static_cast<size_t>(PositionOrThrow(key))]; }

    // No range check: callers check against Size.
    VALUE& At(int index) {
        assert(index >= 0 && index < Size());
        return m_values[static_cast<size_t>(index)];
    }
    const VALUE& At(int index) const {
        assert(index >= 0 && index < Size());
        return m_values[static_cast<size_t>(index)];
    }

    // Position of the key's value, -1 when the key is unknown.
    int IndexOf(const KEY& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? -1 : it->second;
    }

    bool Contains(const KEY& key) const { return m_index.count(key) != 0; }

    // Gives the value of `key` a further key. False when newKey is taken or key unknown.
    bool AddKey(const KEY& key, const KEY& newKey) {
        auto it = m_index.find(key);
        if (it == m_index.end() || m_index.count(newKey))
            return false;
        const int position = it->second;
        m_index.emplace(newKey, position);
        return true;
    }

    // Maps a further key to a position. False when the key is taken or the position is out of range.
    bool AddKeyAt(int index, const KEY& key) {
        if (index < 0 || index >= Size() || m_index.count(key))
            return false;
        m_index.emplace(key, index);
        return true;
    }

    // In the index's (sorted) order, not in insertion order.
    std::vector<KEY> Keys() const {
        std::vector<KEY> keys;
        keys.reserve(m_index.size());
        for (const auto& entry : m_index)
            keys.push_back(entry.first);
        return keys;
    }

    void RemoveAt(int index) {
        if (index < 0 || index >= Size())
            return;
        for (auto it = m_index.begin(); it != m_index.end();) {
            if (it->second == index) {
                it = m_index.erase(it);
                continue;
            }
            if (it->second > index)
                --it->second;
            ++it;
        }
        m_values.erase(m_values.begin() + index);
    }

    void RemoveByKey(const KEY& key) { RemoveAt(IndexOf(key)); }

    void Clear() {
        std::vector<VALUE>().swap(m_values);
        m_index.clear();
    }

    int Size() const { return static_cast<int>(m_values.size()); }

private:
    int PositionOrThrow(const KEY& key) const {
        const int position = IndexOf(key);
        if (position < 0)
            throw CQxVectorKeyError();
        return position;
    }

    std::vector<VALUE> m_values;
    std::map<KEY, int> m_index;
};
