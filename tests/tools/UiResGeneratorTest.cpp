/*
 * Runs the built uires_gen binary as a child process on resource folders the tests build in
 * temporary directories. Each test then checks the generated files: the order of entries in
 * UiResIndex.cpp, the ids in NamedIds.cpp and NamedIds.h, and that an unchanged source leaves the
 * output file untouched. For bad folders it checks exit code 1, the reason text in the output, and
 * that NamedIds.cpp is not written. RunGenerator() sends the child's standard output to a log file
 * and returns it with the exit code.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/Process.h"
#include "tests/support/CTempFolder.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    // Stays -1 when no bin folder is set, the log cannot be opened or the spawn fails.
    int exitCode = -1;
    std::string output;
};

// Runs the generator on `folder`, writing into `out`; bounded.
RunResult RunGenerator(const std::string& folder, const std::string& out, const CTempFolder& temp) {
    RunResult result;
    const char* bin = std::getenv("TVC_TEST_BIN_DIR");
    if (!bin)
        return result;
    const std::string log = temp.File("generator.log");
    // Truncated so the log holds only this run, even when one folder is used for two runs.
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return result;
    SpawnOptions options;
    options.stdOutput = fd;
    CProcess child;
    const std::string program = std::string(bin) + "/uires_gen";
    if (CProcess::Spawn(program, {"uires_gen", folder, out}, options, child) == SpawnResult::Started) {
        // A child still running after 60 s is killed.
        if (!child.WaitExit(60000, result.exitCode))
            child.Kill();
    }
    close(fd);
    result.output = ReadFileBytes(log);
    return result;
}

bool Write(const CTempFolder& temp, const std::string& rel, const std::string& bytes) {
    // Nested paths such as svg/PNG/ need their parent folders made first.
    fs::create_directories(fs::path(temp.File(rel)).parent_path());
    return temp.WriteFile(rel, bytes);
}

// Where each part stands in the text, in order; npos when one is missing or out of order.
bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
    // Each search starts just past the previous match, so the parts must appear in the given order
    // without overlapping. With "abc", {"a","c"} is true and {"c","a"} is false.
    size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos)
            return false;
        at += part.size();
    }
    return true;
}

constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";

TEST(UiResGenerator, IndexInTypeOrderAndNamesNumberedInOrderOfCollection) {
    CTempFolder temp;
    ASSERT_TRUE(Write(temp, "res/UIDEF/XML_INIT.xml", "<UIDEF/>"));
    ASSERT_TRUE(Write(temp, "res/LAYOUT/b.xml", R"(<SOUI><root>
        <window name="zeta"><button name="btn_ok"/><text name="Alpha"/></window><edit name="alpha_2"/>
        </root></SOUI>)"));
    ASSERT_TRUE(Write(temp, "res/LAYOUTGLOBAL/a.xml", R"(<SOUI>
        <themeStyle><style theme="default"><class name="not_a_control"/></style></themeStyle>
        <root><window name="beta"/><window name="zeta"/></root></SOUI>)"));
    ASSERT_TRUE(Write(temp, "res/svg/PNG/ICON.svg", kSvg));
    ASSERT_TRUE(Write(temp, "res/values/string.xml", "<string/>"));

    const RunResult run = RunGenerator(temp.File("res"), temp.File("out"), temp);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string index = ReadFileBytes(temp.File("out/UiResIndex.cpp"));
    // Expected type order: UIDEF, LAYOUT, values, PNG (from svg/PNG), then LAYOUTGLOBAL.
    EXPECT_TRUE(InOrder(
        index, {"L\"UIDEF:XML_INIT\"", "L\"LAYOUT:b\"", "L\"values:string\"", "L\"PNG:ICON\"", "L\"LAYOUTGLOBAL:a\""}))
        << index;
    // Collected: zeta, btn_ok (the kit's OK command, no number of its own), Alpha, alpha_2, beta.
    const std::string ids = ReadFileBytes(temp.File("out/NamedIds.cpp"));
    // Numbers follow the order of collection, starting after 65535: zeta 65536 (its second use
    // gets no new number), Alpha 65537, alpha_2 65538, beta 65539. The file lists the entries in a
    // different order.
    EXPECT_TRUE(InOrder(ids, {"{L\"_name_start\", 65535}", "{L\"Alpha\", 65537}", "{L\"alpha_2\", 65538}",
                              "{L\"beta\", 65539}", "{L\"btn_ok\", 1}", "{L\"zeta\", 65536}", "};"}))
        << ids;
    // Class names under themeStyle are not collected as ids.
    EXPECT_EQ(ids.find("not_a_control"), std::string::npos);
    const std::string header = ReadFileBytes(temp.File("out/NamedIds.h"));
    EXPECT_NE(header.find("const wchar_t* alpha_2;"), std::string::npos) << header;
}

TEST(UiResGenerator, LeavesUnchangedSourcesAlone) {
    CTempFolder temp;
    ASSERT_TRUE(Write(temp, "res/LAYOUT/main.xml", R"(<SOUI><root><window name="a"/></root></SOUI>)"));
    ASSERT_EQ(RunGenerator(temp.File("res"), temp.File("out"), temp).exitCode, 0);
    const fs::path header = temp.File("out/NamedIds.h");
    const auto before = fs::last_write_time(header);
    // The header is back-dated an hour, so a rewrite by the second run would show as a changed
    // time.
    fs::last_write_time(header, before - std::chrono::hours(1));
    ASSERT_EQ(RunGenerator(temp.File("res"), temp.File("out"), temp).exitCode, 0);
    EXPECT_EQ(fs::last_write_time(header), before - std::chrono::hours(1));
}

TEST(UiResGenerator, RefusesFoldersItCannotIndex) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* reason;
    };
    // "LAYOUT:" leaves the name part out, so the check passes whichever case the generator reports
    // for x.xml and X.txt. In the PNG row, an image and an svg/PNG source with the same stem both
    // give PNG:logo.
    const Row rows[] = {
        {"unknown type", {{"FOO/x.xml", "<x/>"}}, "unknown resource type folder"},
        {"two files, one name", {{"LAYOUT/x.xml", "<SOUI/>"}, {"LAYOUT/X.txt", "x"}}, "two resources named LAYOUT:"},
        {"image and its source", {{"PNG/logo.png", "x"}, {"svg/PNG/logo.svg", kSvg}}, "two resources named PNG:logo"},
        {"not an svg", {{"svg/PNG/logo.png", "x"}}, "not an SVG source"},
        {"malformed layout", {{"LAYOUTGLOBAL/tip.xml", "<SOUI><root></SOUI>"}}, "does not parse"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh folder, so files from one row cannot reach the next.
        CTempFolder temp;
        for (const auto& [rel, bytes] : row.files)
            ASSERT_TRUE(Write(temp, "res/" + rel, bytes));
        const RunResult run = RunGenerator(temp.File("res"), temp.File("out"), temp);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(row.reason), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(temp.File("out/NamedIds.cpp")));
    }
}

}  // namespace
