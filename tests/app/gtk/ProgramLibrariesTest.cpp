#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

// What the dynamic loader would load for the file, one line per library (ldd's report).
std::string LoadedLibraries(const std::string& path) {
    std::string report;
    const std::string command = "ldd '" + path + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            report.append(buf, n);
        pclose(pipe);
    }
    return report;
}

// The program starts without WebKitGTK, JavaScriptCore, GStreamer and WebKit's network library:
// only the web-view module beside it, which the GTK back end opens with the first web page,
// brings them in.
TEST(ProgramLibrariesTest, WebKitIsTheWebViewModulesAlone) {
    const char* bin = std::getenv("TVC_TEST_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "TVC_TEST_BIN_DIR is not set";
    const std::string program = std::string(bin) + "/TarvoTextVoiceConverter";
    const std::string module = std::string(bin) + "/kitwebview.so";
    ASSERT_TRUE(std::filesystem::exists(program));
    ASSERT_TRUE(std::filesystem::exists(module));

    const std::string programLibraries = LoadedLibraries(program);
    ASSERT_NE(programLibraries.find("libgtk-3.so"), std::string::npos) << programLibraries;
    for (const char* name : {"libwebkit2gtk", "libjavascriptcoregtk", "libgstreamer", "libsoup"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(programLibraries.find(name), std::string::npos);
    }
    const std::string moduleLibraries = LoadedLibraries(module);
    EXPECT_NE(moduleLibraries.find("libwebkit2gtk-4.1.so"), std::string::npos) << moduleLibraries;
    EXPECT_EQ(moduleLibraries.find("not found"), std::string::npos) << moduleLibraries;
}

}  // namespace
