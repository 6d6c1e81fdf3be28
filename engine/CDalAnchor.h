#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CAnchorLabel.h"
#include "engine/CDalVoiceType.h"

// One voice ("anchor") of the catalogue. An empty record (all zero, false or empty) is what a
// failed lookup returns. A plain value: copied member by member, labels included.
struct CDalAnchor {
    int64_t ah_id = 0;                 // voice id on the web service
    CDalVoiceType categoryType;        // the category under which it was fetched
    CDalVoiceType facetType;           // the facet under which it was fetched; empty for a category voice
    bool isType1 = false;              // the reply's "type" is "1"
    std::wstring displayName;          // shown to the user
    std::wstring apiVoiceName;         // the speech service's name of the voice
    std::wstring acoustic;             // the voice's language kind, as the service gives it
    std::wstring head_img;             // URL of the voice's picture
    CAnchorLabel defaultLabel;         // empty in catalogue records
    std::vector<CAnchorLabel> labels;  // emotions and styles, in reply order

    bool IsEmpty() const { return displayName.empty() && apiVoiceName.empty() && ah_id == 0; }
    bool operator==(const CDalAnchor&) const = default;
};
