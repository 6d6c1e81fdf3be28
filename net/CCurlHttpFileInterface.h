#pragma once

#include <cstdint>

class CCurlHttpFile;

// Receives the progress of a download, on the download's transfer thread.
class CCurlHttpFileInterface {
public:
    virtual ~CCurlHttpFileInterface() = default;
    // Bytes of the file present so far and the remote size; non-zero aborts the transfer.
    virtual int onProgress(CCurlHttpFile* file, int64_t downloaded, int64_t total) = 0;
};
