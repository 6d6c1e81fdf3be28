#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

// Owner of a stdio stream; closes it when it goes.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

// fopen of a wide path (handed to the system as UTF-8); null on failure with
// errno set. The stream is close-on-exec.
UniqueFile OpenFile(std::wstring_view path, const char* mode);
