/*
 * Tests CLazyLibrary, which opens a shared library on the first Symbol lookup. A missing library
 * answers null on every lookup and an error naming the library. A missing function answers null
 * while the library itself loads with no error. Eight threads making their first lookup at once
 * must all get the address that dlsym gives.
 */
#include "platform/ffmpeg/CLazyLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/version.h>
}

namespace platform {
namespace {

TEST(CLazyLibraryTest, MissingLibraryAnswersNullAndSaysWhy) {
    CLazyLibrary library("libtvc-no-such-library.so.1");
    EXPECT_EQ(library.Symbol("av_frame_alloc"), nullptr);
    EXPECT_EQ(library.Symbol("av_frame_alloc"), nullptr);
    EXPECT_FALSE(library.Load());
    EXPECT_NE(library.GetError().find("libtvc-no-such-library.so.1"), std::string::npos) << library.GetError();
}

TEST(CLazyLibraryTest, MissingFunctionAnswersNull) {
    // The soname carries the libavutil major version from the headers, so the library opened
    // matches them.
    CLazyLibrary library("libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR));
    EXPECT_EQ(library.Symbol("av_tvc_no_such_function"), nullptr);
    EXPECT_TRUE(library.Load());
    EXPECT_EQ(library.GetError(), "");
}

// Racing first look-ups open the library once and all find the library's own function.
TEST(CLazyLibraryTest, RacingFirstCallsFindTheSameFunction) {
    const std::string soname = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
    CLazyLibrary library(soname);
    constexpr int kThreads = 8;
    std::vector<void*> found(kThreads, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Each thread spins until all have started, so their first Symbol calls overlap.
            ++ready;
            while (ready.load() < kThreads) {
            }
            found[i] = library.Symbol("av_frame_alloc");
        });
    for (std::thread& thread : threads)
        thread.join();
    // RTLD_NOLOAD gives a handle only if the library is already mapped, so success also shows the
    // lookups loaded it.
    void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    void* expected = dlsym(handle, "av_frame_alloc");
    dlclose(handle);
    ASSERT_TRUE(expected);
    for (void* address : found)
        EXPECT_EQ(address, expected);
}

}  // namespace
}  // namespace platform
