#pragma once

#include "engine/IMediaListView.h"

// The audio/video list of a window whose page has no list adapter: nothing to empty. UI thread
// only.
class CNullMediaListView : public IMediaListView {
public:
    void ClearAll() override {}
};
