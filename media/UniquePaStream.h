#pragma once

#include <memory>

// The owner of one PortAudio stream (PaStream*, which portaudio.h declares as
// void): closes it when it goes. Closing a running stream aborts it first.
struct PaStreamCloser {
    void operator()(void* stream) const;
};
using UniquePaStream = std::unique_ptr<void, PaStreamCloser>;
