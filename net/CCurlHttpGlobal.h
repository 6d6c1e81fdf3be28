#pragma once

// Makes sure libcurl's global state is set up once per process. globalInit is thread-safe;
// a failed set-up is tried again by the next call. libcurl stays initialised until exit.
class CCurlHttpGlobal {
public:
    virtual ~CCurlHttpGlobal() = default;
    static bool globalInit();
};
