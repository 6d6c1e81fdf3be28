#pragma once

namespace platform {

class CLazyLibrary;

// Debian's FFmpeg libraries, each opened by the soname of the headers the code is built against,
// on the first call of one of its functions (see FfFunctions.cpp). Thread-safe.
enum class FfLibrary { Util, Codec, Format, Filter, Resample, Scale };

CLazyLibrary& FfGetLibrary(FfLibrary library);

// The address of an FFmpeg function in its library; null (and a line on standard error) when the
// library cannot be loaded or lacks the function.
void* FfResolve(FfLibrary library, const char* name);

}  // namespace platform
