// This suite links the whole of the media and image-decoding libraries and not FFmpeg: a function
// they call that the table lacks leaves it unlinked.

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/ffmpeg/CLazyLibrary.h"
#include "platform/ffmpeg/FfLibraries.h"

namespace platform {
namespace {

// One row for each function the table declares: the library it belongs to and its name.
struct TableRow {
    FfLibrary library;
    const char* name;
};

const std::vector<TableRow>& Rows() {
    // Each TVC_FF_FUNCTION line of the .inc file expands to {FfLibrary::library, "name"}; its
    // other parameters are ignored here.
    static const std::vector<TableRow> rows = {
#define TVC_FF_FUNCTION(library, Return, name, parameters, arguments, failure) {FfLibrary::library, #name},
#include "platform/ffmpeg/FfFunctionTable.inc"
#undef TVC_FF_FUNCTION
    };
    return rows;
}

// The sonames this program names as needed (DT_NEEDED).
std::vector<std::string> NeededLibraries() {
    std::vector<std::string> needed;
    const char* strings = nullptr;
    // DT_NEEDED entries hold offsets into the dynamic string table, so the table's address is
    // found first.
    for (const ElfW(Dyn)* entry = _DYNAMIC; entry->d_tag != DT_NULL; ++entry)
        if (entry->d_tag == DT_STRTAB)
            strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    if (!strings)
        return needed;
    // Each offset is turned into a soname.
    for (const ElfW(Dyn)* entry = _DYNAMIC; entry->d_tag != DT_NULL; ++entry)
        if (entry->d_tag == DT_NEEDED)
            needed.emplace_back(strings + entry->d_un.d_val);
    return needed;
}

bool IsFfmpegLibrary(const std::string& soname) {
    // A prefix test on the soname, so every version suffix counts.
    for (const char* prefix : {"libavutil.", "libavcodec.", "libavformat.", "libavfilter.", "libswresample.",
                               "libswscale.", "libavdevice.", "libpostproc."})
        if (soname.rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool IsMapped(const std::string& soname) {
    // RTLD_NOLOAD never maps the library; a handle comes back only if it is already mapped.
    void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(FfFunctionTableTest, EveryFunctionIsInItsLibrary) {
    ASSERT_FALSE(Rows().empty());
    for (const TableRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        // dladdr names the file holding the resolved address, and that file's path must contain
        // the row's library soname.
        void* address = FfResolve(row.library, row.name);
        ASSERT_NE(address, nullptr);
        Dl_info where{};
        ASSERT_NE(dladdr(address, &where), 0);
        EXPECT_NE(std::strstr(where.dli_fname, FfGetLibrary(row.library).GetSoname().c_str()), nullptr)
            << "found in " << where.dli_fname;
    }
}

TEST(FfFunctionTableTest, NoFfmpegLibraryIsLinked) {
    const std::vector<std::string> needed = NeededLibraries();
    // An empty list would mean the dynamic section was not read, and the next check would prove
    // nothing.
    ASSERT_FALSE(needed.empty());
    for (const std::string& soname : needed)
        EXPECT_FALSE(IsFfmpegLibrary(soname)) << soname;
}

// Its own process: nothing else in it may have called FFmpeg before.
TEST(FfFirstCallTest, LibraryLoadsWithItsFirstFunctionCalled) {
    const std::string& soname = FfGetLibrary(FfLibrary::Codec).GetSoname();
    // Nothing has mapped the codec library yet; the first call to av_packet_alloc has to load it.
    EXPECT_FALSE(IsMapped(soname));
    AVPacket* packet = av_packet_alloc();
    ASSERT_NE(packet, nullptr);
    EXPECT_TRUE(IsMapped(soname));
    av_packet_free(&packet);
    // av_packet_free frees the packet through the pointer's address and sets the pointer to null.
    EXPECT_EQ(packet, nullptr);
}

}  // namespace
}  // namespace platform
