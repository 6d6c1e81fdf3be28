/*
 * Holds resources in a map keyed by lower-cased type and name. Add replaces any bytes already
 * stored under that key, and GetRawBuffer returns a copy of the stored bytes.
 */
#include "platform/kit/SResProviderMemory.h"

#include "platform/kit/SAttrParse.h"

namespace SOUI {

void SResProviderMemory::Add(std::wstring_view type, std::wstring_view name, std::string bytes) {
    m_items[{LowerAscii(type), LowerAscii(name)}] = std::move(bytes);
}

bool SResProviderMemory::HasResource(std::wstring_view type, std::wstring_view name) const {
    return m_items.count({LowerAscii(type), LowerAscii(name)}) > 0;
}

std::optional<std::string> SResProviderMemory::GetRawBuffer(std::wstring_view type, std::wstring_view name) const {
    auto it = m_items.find({LowerAscii(type), LowerAscii(name)});
    if (it == m_items.end())
        return std::nullopt;
    return it->second;
}

}  // namespace SOUI
