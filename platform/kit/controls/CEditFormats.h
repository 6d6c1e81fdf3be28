#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/kit/controls/CCharFormat.h"
#include "platform/kit/controls/SEditObject.h"

namespace SOUI {

// The character formats of an edit box's text: one format number per
// character, into a table of the distinct formats in use (number 0 is the
// box's own format: no field set, no object). An inline object is a format
// of its own that holds the object. While every character has format 0 the
// numbers are not stored, so a box without formatting pays nothing per
// keystroke. UI thread only.
class CEditFormats {
public:
    struct Entry {
        CCharFormat format;
        EditObjectPtr object;
    };

    CEditFormats();

    // Whether every character has the box's own format.
    bool IsPlain() const { return m_indices.empty(); }
    uint32_t At(int offset) const;
    const Entry& Get(uint32_t index) const { return m_entries[index]; }
    // The number of a format (with an object: a new one for each object).
    uint32_t Intern(const CCharFormat& format, EditObjectPtr object = nullptr);

    // The text became `length` characters of format 0.
    void Reset(int length);
    // [start, oldEnd) became newLength characters of format `index`.
    void OnReplace(int start, int oldEnd, int newLength, uint32_t index);
    // The numbers of [start, end) (empty when all are 0), and back.
    std::vector<uint32_t> Slice(int start, int end) const;
    void Assign(int start, const std::vector<uint32_t>& indices);
    // Sets the change's fields on every character of [start, end) (objects keep theirs).
    void Apply(int start, int end, const CCharFormat& change);
    // Calls fn(start, end, entry) for each run of one format in [start, end).
    void ForEachRun(int start, int end, const std::function<void(int, int, const Entry&)>& fn) const;

    size_t GetTableSize() const { return m_entries.size(); }
    // Drops the formats no character and none of `kept` (undo steps, the
    // caret's format) uses, renumbering those lists.
    void Compact(const std::vector<std::vector<uint32_t>*>& kept, uint32_t* caretIndex);

private:
    void Materialise();

    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_indices;  // one per character; empty while all are 0
    int m_length = 0;
};

}  // namespace SOUI
