#pragma once

#include <functional>
#include <utility>

#include "engine/CCloudEngineContext.h"

// The running program's engine context, which tells its owner when a worker has fetched the
// credentials again, so that the new values can be kept out of "Error.log" before the worker
// can fail with them. The notice runs on the refetching worker's thread.
class CRefetchNotifyingContext : public CCloudEngineContext {
public:
    CRefetchNotifyingContext(CCloudCredentials* credentials, std::function<void()> onRefetched)
        : CCloudEngineContext(credentials),
          m_onRefetched(std::move(onRefetched)) {}

    bool RefetchSpeechCredentials() override { return Notify(CCloudEngineContext::RefetchSpeechCredentials()); }
    bool RefetchBaiduCredentials() override { return Notify(CCloudEngineContext::RefetchBaiduCredentials()); }

private:
    bool Notify(bool fetched) {
        if (fetched && m_onRefetched)
            m_onRefetched();
        return fetched;
    }

    const std::function<void()> m_onRefetched;
};
