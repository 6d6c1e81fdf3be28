#pragma once

#include <dirent.h>

#include <memory>

// Owner of one directory stream; closes it when it goes.
struct DirStreamCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirStreamCloser>;
