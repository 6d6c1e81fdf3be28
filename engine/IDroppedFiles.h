#pragma once

#include <string>

// The paths of one drop on a window, as the window kit hands them over. UI thread only, for the
// handling of the drop.
class IDroppedFiles {
public:
    virtual ~IDroppedFiles() = default;

    virtual int GetCount() const = 0;
    // Path index; empty when there is none.
    virtual std::wstring GetPath(int index) const = 0;
};
