#pragma once

#include <set>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/kit/SAttrTable.h"
#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SObject.h"

namespace SOUI {

// One row per attribute name a class's table holds: a well-formed value
// and its answer, and a malformed value (null where every value is taken).
struct AttrRow {
    const wchar_t* name;
    const wchar_t* good;
    HRESULT goodHr;
    const wchar_t* bad;
};

// Sets each row's values on the object, in order.
inline void ExpectAttrRows(SObject& object, std::span<const AttrRow> rows) {
    for (const AttrRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        EXPECT_EQ(object.SetAttribute(row.name, row.good), row.goodHr);
        if (row.bad) {
            EXPECT_EQ(object.SetAttribute(row.name, row.bad), E_FAIL) << testing::PrintToString(std::wstring(row.bad));
        }
    }
}

// The rows name every attribute of the table, and nothing else.
template <class T>
void ExpectRowsNameTheTable(std::span<const AttrRow> rows, const SAttrTable<T>& table) {
    std::set<std::wstring> named;
    for (const AttrRow& row : rows)
        named.insert(row.name);
    std::set<std::wstring> held;
    for (std::wstring_view name : table.Names())
        held.insert(std::wstring(name));
    EXPECT_EQ(named, held);
}

// A new kit object of class T, owned by the pointer.
template <class T>
SAutoRefPtr<T> MakeKitObject() {
    return SAutoRefPtr<T>::Adopt(new T());
}

// Both checks of a class's attribute table: every row's values set on the
// object answer as the row says, and the rows name exactly T's table.
template <class T>
void ExpectAttrTable(T& object, std::span<const AttrRow> rows) {
    ExpectAttrRows(object, rows);
    ExpectRowsNameTheTable<T>(rows, T::GetAttributeTable());
}

}  // namespace SOUI
