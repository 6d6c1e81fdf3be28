/*
 * Maps each value of FfLibrary to one CLazyLibrary that lives for the whole process, and resolves
 * function names through it. The objects are function-local statics, built on the first call of
 * FfGetLibrary. None of them opens its library until a look-up asks for a symbol.
 */
#include "platform/ffmpeg/FfLibraries.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavfilter/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include "platform/ffmpeg/CLazyLibrary.h"

namespace platform {

CLazyLibrary& FfGetLibrary(FfLibrary library) {
    // Each opened with the major version of its headers: the ABI the code was compiled for.
    static CLazyLibrary s_util("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
    static CLazyLibrary s_codec("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
    static CLazyLibrary s_format("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
    static CLazyLibrary s_filter("libavfilter.so." AV_STRINGIFY(LIBAVFILTER_VERSION_MAJOR));
    static CLazyLibrary s_resample("libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR));
    static CLazyLibrary s_scale("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));
    switch (library) {
    case FfLibrary::Util:
        return s_util;
    case FfLibrary::Codec:
        return s_codec;
    case FfLibrary::Format:
        return s_format;
    case FfLibrary::Filter:
        return s_filter;
    case FfLibrary::Resample:
        return s_resample;
    case FfLibrary::Scale:
        // Scale falls out of the switch to the final return, so any value outside the named cases
        // also gets libswscale.
        break;
    }
    return s_scale;
}

// Null both when the library cannot be opened and when it lacks the symbol; CLazyLibrary reports
// either case on standard error.
void* FfResolve(FfLibrary library, const char* name) { return FfGetLibrary(library).Symbol(name); }

}  // namespace platform
