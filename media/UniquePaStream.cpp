/*
 * Deleter of UniquePaStream: closes the PortAudio stream unless it is null.
 */
#include "media/UniquePaStream.h"

#include <portaudio.h>

void PaStreamCloser::operator()(void* stream) const {
    if (stream)
        Pa_CloseStream(stream);
}
