#pragma once

#include <cstdint>
#include <string>

// One voice type of the web service's catalogue. Group 2 marks a facet type (such as a
// gender); every other group is a category.
struct CDalVoiceType {
    static constexpr int64_t kFacetGroup = 2;

    int64_t vc_id = 0;     // type id on the web service, 0 when missing
    int64_t vc_group = 0;  // 0 when missing
    std::wstring voice_name;

    bool IsFacet() const { return vc_group == kFacetGroup; }
    bool operator==(const CDalVoiceType&) const = default;
};
