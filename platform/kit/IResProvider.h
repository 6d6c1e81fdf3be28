#pragma once

#include "platform/kit/SRefBase.h"

#include <optional>
#include <string>
#include <string_view>

// A source of resources addressed by type and name (TYPE:NAME). Types and
// names match without case. Reference-counted by the application's provider
// list. UI thread only unless a provider says otherwise.
namespace SOUI {

class IResProvider : public SRefBase {
public:
    virtual ~IResProvider() = default;
    virtual bool HasResource(std::wstring_view type, std::wstring_view name) const = 0;
    // The resource's bytes, or nothing when it is not there or cannot be read.
    virtual std::optional<std::string> GetRawBuffer(std::wstring_view type, std::wstring_view name) const = 0;
};

}  // namespace SOUI
