// The FFmpeg functions of FfFunctionTable.inc, defined here with FFmpeg's own signatures so that
// the code calls FFmpeg as it is declared while the program does not link FFmpeg's libraries: a
// start that handles no media maps none of them (libavcodec, libavformat and libavfilter alone
// pull in over a hundred codec, filter and network libraries). Each function opens its library on
// its first call (FfLibraries.cpp), looks itself up there once and then calls through the address
// it keeps. When the library or the function cannot be loaded, the reason goes to standard error
// once and the call answers the row's value on failure, so the caller takes its usual error path.
//
// Built with hidden visibility: in a program that exports its symbols (the sanitizer builds),
// FFmpeg's libraries must keep calling each other, not these functions.

#include <atomic>
#include <cerrno>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/ffmpeg/FfLibraries.h"

namespace {

// A function's address once looked up; kUnavailable once the look-up failed, so that the failure
// is reported once and not looked up again.
void* const kUnavailable = reinterpret_cast<void*>(uintptr_t(1));

void* AddressOf(std::atomic<void*>& slot, platform::FfLibrary library, const char* name) {
    void* address = slot.load(std::memory_order_acquire);
    if (!address) {
        // Racing first calls look up the same address; the library opens once whatever the race.
        address = platform::FfResolve(library, name);
        if (!address)
            address = kUnavailable;
        slot.store(address, std::memory_order_release);
    }
    return address == kUnavailable ? nullptr : address;
}

}  // namespace

#define TVC_FF_FUNCTION(library, Return, name, parameters, arguments, failure)     \
    extern "C" Return name parameters {                                            \
        static std::atomic<void*> s_address{nullptr};                              \
        void* address = AddressOf(s_address, platform::FfLibrary::library, #name); \
        if (!address)                                                              \
            return failure;                                                        \
        return reinterpret_cast<decltype(&name)>(address) arguments;               \
    }
#include "platform/ffmpeg/FfFunctionTable.inc"
#undef TVC_FF_FUNCTION
