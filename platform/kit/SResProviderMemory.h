#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/kit/IResProvider.h"

// Resources held in memory, added by the program (built-in resources, tests).
namespace SOUI {

class SResProviderMemory : public IResProvider {
public:
    void Add(std::wstring_view type, std::wstring_view name, std::string bytes);

    bool HasResource(std::wstring_view type, std::wstring_view name) const override;
    std::optional<std::string> GetRawBuffer(std::wstring_view type, std::wstring_view name) const override;

private:
    std::map<std::pair<std::wstring, std::wstring>, std::string> m_items;  // lower type, lower name
};

}  // namespace SOUI
