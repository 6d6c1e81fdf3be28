/*
 * Keeps one format index per character of the edit box, pointing into a table of entries, each a
 * format with an optional inline object. Entry 0 is the default, and an empty m_indices means
 * every character uses it. The per-character list is built only once a non-zero index is needed.
 * Intern shares identical entries without objects, while an entry with an object is never reused
 * by Intern. Edits call OnReplace to keep m_length and m_indices in step. Apply restyles ranges,
 * and Compact drops unused entries and renumbers the caller's index lists.
 */
#include "platform/kit/controls/CEditFormats.h"

#include <algorithm>

namespace SOUI {

// Entry 0 is the default format with no object.
CEditFormats::CEditFormats() { m_entries.push_back({}); }

uint32_t CEditFormats::At(int offset) const {
    // Out-of-range offsets and the empty all-default form both answer 0.
    if (m_indices.empty() || offset < 0 || offset >= m_length)
        return 0;
    return m_indices[static_cast<size_t>(offset)];
}

uint32_t CEditFormats::Intern(const CCharFormat& format, EditObjectPtr object) {
    // A linear search: entries with objects are skipped, so each object gets an entry of its own.
    if (!object)
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (!m_entries[i].object && m_entries[i].format == format)
                return static_cast<uint32_t>(i);
    m_entries.push_back({format, std::move(object)});
    return static_cast<uint32_t>(m_entries.size() - 1);
}

void CEditFormats::Reset(int length) {
    m_indices.clear();
    m_length = length;
}

void CEditFormats::Materialise() {
    if (m_indices.empty())
        m_indices.assign(static_cast<size_t>(m_length), 0);
}

void CEditFormats::OnReplace(int start, int oldEnd, int newLength, uint32_t index) {
    // The length is updated even when no per-character list is stored.
    m_length += newLength - (oldEnd - start);
    // Default text going into all-default text keeps the empty form.
    if (m_indices.empty() && index == 0)
        return;
    if (m_indices.empty())
        m_indices.assign(static_cast<size_t>(m_length - newLength + (oldEnd - start)), 0);
    m_indices.erase(m_indices.begin() + start, m_indices.begin() + oldEnd);
    m_indices.insert(m_indices.begin() + start, static_cast<size_t>(newLength), index);
}

std::vector<uint32_t> CEditFormats::Slice(int start, int end) const {
    if (m_indices.empty() || start >= end)
        return {};
    return std::vector<uint32_t>(m_indices.begin() + start, m_indices.begin() + end);
}

void CEditFormats::Assign(int start, const std::vector<uint32_t>& indices) {
    // An all-zero assignment never builds the list; it only zeroes a stored one, clipped at its
    // end.
    if (indices.empty() || std::all_of(indices.begin(), indices.end(), [](uint32_t i) { return i == 0; })) {
        if (!m_indices.empty())
            std::fill_n(m_indices.begin() + start, std::min<size_t>(indices.size(), m_indices.size() - start), 0);
        return;
    }
    Materialise();
    std::copy(indices.begin(), indices.begin() + std::min<size_t>(indices.size(), m_indices.size() - start),
              m_indices.begin() + start);
}

void CEditFormats::Apply(int start, int end, const CCharFormat& change) {
    // The range is clamped to the text, and an empty range changes nothing.
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    if (start == end)
        return;
    Materialise();
    // Each distinct format of the range changes once.
    std::vector<std::pair<uint32_t, uint32_t>> changed;
    for (int i = start; i < end; ++i) {
        uint32_t& index = m_indices[static_cast<size_t>(i)];
        auto it = std::find_if(changed.begin(), changed.end(), [index](const auto& p) { return p.first == index; });
        if (it != changed.end()) {
            index = it->second;
            continue;
        }
        const Entry& old = m_entries[index];
        const CCharFormat merged = MergeCharFormat(old.format, change);
        uint32_t now = index;
        // An object's entry is copied into a new entry, keeping the object, only when the merge
        // changed the format.
        if (old.object) {
            if (merged != old.format) {
                m_entries.push_back({merged, old.object});
                now = static_cast<uint32_t>(m_entries.size() - 1);
            }
        } else {
            now = Intern(merged);
        }
        changed.emplace_back(index, now);
        index = now;
    }
}

void CEditFormats::ForEachRun(int start, int end, const std::function<void(int, int, const Entry&)>& fn) const {
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    if (m_indices.empty()) {
        if (start < end)
            fn(start, end, m_entries[0]);
        return;
    }
    int runStart = start;
    // A run ends at `end` or where the index changes: indices [0,0,1] over 0..3 give fn(0,2) and
    // fn(2,3).
    for (int i = start + 1; i <= end; ++i) {
        if (i < end && m_indices[static_cast<size_t>(i)] == m_indices[static_cast<size_t>(runStart)])
            continue;
        fn(runStart, i, m_entries[m_indices[static_cast<size_t>(runStart)]]);
        runStart = i;
    }
}

void CEditFormats::Compact(const std::vector<std::vector<uint32_t>*>& kept, uint32_t* caretIndex) {
    std::vector<bool> used(m_entries.size(), false);
    // Entry 0 is always kept, and as the first survivor it keeps the number 0.
    used[0] = true;
    for (uint32_t i : m_indices)
        used[i] = true;
    // Indices in the caller's lists also keep their entries, and are renumbered along with
    // m_indices.
    for (const std::vector<uint32_t>* list : kept)
        for (uint32_t i : *list)
            used[i] = true;
    if (caretIndex)
        used[*caretIndex] = true;
    std::vector<uint32_t> renumber(m_entries.size(), 0);
    std::vector<Entry> entries;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!used[i])
            continue;
        renumber[i] = static_cast<uint32_t>(entries.size());
        entries.push_back(std::move(m_entries[i]));
    }
    m_entries = std::move(entries);
    for (uint32_t& i : m_indices)
        i = renumber[i];
    for (std::vector<uint32_t>* list : kept)
        for (uint32_t& i : *list)
            i = renumber[i];
    if (caretIndex)
        *caretIndex = renumber[*caretIndex];
    // When every character is back to entry 0, the list returns to the empty form.
    if (std::all_of(m_indices.begin(), m_indices.end(), [](uint32_t i) { return i == 0; }))
        m_indices.clear();
}

}  // namespace SOUI
