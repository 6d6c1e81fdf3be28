#pragma once

// The audio/video page's file list as the engine sees it. UI thread only.
class IMediaListView {
public:
    virtual ~IMediaListView() = default;

    // Empties the engine's audio/video job list and the list view.
    virtual void ClearAll() = 0;
};
