/*
 * Keeps one creator for each pair of object type and lower-cased name. Register adds a pair only
 * when it is new, and Create, HasClass and Unregister look up the same key, so any ASCII case of a
 * name finds it.
 */
#include "platform/kit/SObjectFactory.h"

namespace SOUI {

bool SObjectFactory::Register(std::wstring_view name, int type, Creator creator) {
    if (name.empty() || !creator)
        return false;
    return m_creators.emplace(std::make_pair(type, LowerAscii(name)), std::move(creator)).second;
}

bool SObjectFactory::Unregister(std::wstring_view name, int type) {
    return m_creators.erase({type, LowerAscii(name)}) > 0;
}

SObject* SObjectFactory::Create(std::wstring_view name, int type) const {
    auto it = m_creators.find({type, LowerAscii(name)});
    return it == m_creators.end() ? nullptr : it->second();
}

bool SObjectFactory::HasClass(std::wstring_view name, int type) const {
    return m_creators.count({type, LowerAscii(name)}) > 0;
}

std::vector<std::wstring> SObjectFactory::GetNames(int type) const {
    std::vector<std::wstring> out;
    // Every entry is scanned. Since the map orders by type, then name, the names of one type come
    // out sorted.
    for (const auto& [key, creator] : m_creators)
        if (key.first == type)
            out.push_back(key.second);
    return out;
}

}  // namespace SOUI
