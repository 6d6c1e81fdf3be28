#pragma once

#include <memory>

#include "platform/nls/NlsClient.h"

namespace AlibabaNls {

class SpeechSynthesizerRequest;

// Hands a request back to the client that made it (releaseSynthesizerRequest: its task ends,
// its running callback finishes, and no callback runs afterwards).
struct SynthesizerRequestRelease {
    void operator()(SpeechSynthesizerRequest* request) const {
        NlsClient::getInstance()->releaseSynthesizerRequest(request);
    }
};

// The one owner of a request made by NlsClient::createSynthesizerRequest.
using UniqueSynthesizerRequest = std::unique_ptr<SpeechSynthesizerRequest, SynthesizerRequestRelease>;

}  // namespace AlibabaNls
