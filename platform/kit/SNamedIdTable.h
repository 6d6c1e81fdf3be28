#pragma once

#include <string>
#include <string_view>
#include <vector>

// The named-ID table: control names to numeric ids, searched by bisection in
// ordinal (code-unit) order. The program generates it from its layouts: the
// first record "_name_start" (65535), ids from 65536 in order of collection,
// and "btn_ok" = 1, the kit's OK command.
namespace SOUI {

struct SNamedID {
    std::wstring name;
    int id = 0;
};

class SNamedIdTable {
public:
    // Installs the records; unsorted ones are sorted (ordinal order) first.
    void Init(std::vector<SNamedID> records);
    // The id of a name (exact case), 0 when it is not in the table.
    int Name2ID(std::wstring_view name) const;
    // The name of an id, empty when none has it.
    std::wstring ID2Name(int id) const;
    size_t GetCount() const { return m_records.size(); }
    const std::vector<SNamedID>& GetRecords() const { return m_records; }

private:
    std::vector<SNamedID> m_records;  // ordinal order of names
};

}  // namespace SOUI
