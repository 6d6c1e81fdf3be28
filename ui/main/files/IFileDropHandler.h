#pragma once

#include <string>
#include <vector>

// Where the pages' drop areas and file lists hand the local files dropped on them. UI thread
// only.
class IFileDropHandler {
public:
    virtual ~IFileDropHandler() = default;
    // The dropped paths, whole and in the order the source gave them; the handler's answer.
    virtual int OnDropFiles(const std::vector<std::wstring>& paths) = 0;
};
