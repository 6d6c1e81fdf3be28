/*
 * Initialises libcurl's global state once per process; a mutex guards the check, and only a
 * success is remembered.
 */
#include "net/CCurlHttpGlobal.h"

#include <curl/curl.h>

#include <mutex>

bool CCurlHttpGlobal::globalInit() {
    static std::mutex s_mutex;
    static bool s_initialised = false;  // guarded by s_mutex
    std::lock_guard lock(s_mutex);
    if (s_initialised)
        return true;
    s_initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return s_initialised;
}
