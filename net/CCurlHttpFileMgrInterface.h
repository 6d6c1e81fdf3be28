#pragma once

#include <cstdint>

class CCurlHttpFile;
class CCurlHttpFileMgr;

// Receives the progress and the end of the download manager's jobs, on each job's thread; the
// manager never calls two of these at once.
class CCurlHttpFileMgrInterface {
public:
    virtual ~CCurlHttpFileMgrInterface() = default;
    // Non-zero aborts the job's transfer (which then counts as a failed attempt).
    virtual int onProgress(CCurlHttpFileMgr* manager, CCurlHttpFile* job, int64_t downloaded, int64_t total) = 0;
    // Once per job, after its last attempt; the job's error text tells why it failed.
    virtual void onFinished(CCurlHttpFileMgr* manager, CCurlHttpFile* job, bool success) = 0;
};

// Offered by a listener that also implements it: asked before each retry of a failed job.
class CCurlHttpFileMgrInterface2 {
public:
    virtual ~CCurlHttpFileMgrInterface2() = default;
    // attempt counts retries from 0; true gives up the remaining retries.
    virtual bool onRetry(CCurlHttpFileMgr* manager, CCurlHttpFile* job, int attempt) = 0;
};
