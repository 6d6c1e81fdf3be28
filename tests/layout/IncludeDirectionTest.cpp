// Dependencies between the source folders point one way:
// platform <- foundation <- {net, media} <- engine <- ui/kit <- ui/main <- app.
// The link graph catches a call upward, but not a header-only include: this
// test reads every source file's project includes and checks their direction.

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Layer {
    const char* folder;  // relative to the source root, '/' separated
    int rank;            // may include folders of a lower rank only (and its own)
};

// Longest folder first, so that ui/kit wins over a shorter prefix.
constexpr Layer kLayers[] = {
    {"ui/main", 5}, {"ui/kit", 4}, {"platform", 0}, {"foundation", 1},
    {"net", 2},     {"media", 2},  {"engine", 3},   {"app", 6},
};

std::optional<Layer> LayerOf(const std::string& path) {
    for (const Layer& layer : kLayers) {
        const std::string folder = layer.folder;
        if (path.compare(0, folder.size() + 1, folder + "/") == 0)
            return layer;
    }
    return std::nullopt;
}

// Whether code in `from` may include a header of `to`.
bool MayInclude(const Layer& from, const Layer& to) {
    if (std::string(from.folder) == to.folder)
        return true;
    return to.rank < from.rank;
}

struct Violation {
    std::string file;
    std::string include;
};

std::vector<Violation> FindViolations(const fs::path& root) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    for (const Layer& layer : kLayers) {
        const fs::path folder = root / layer.folder;
        if (!fs::is_directory(folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const std::optional<Layer> from = LayerOf(file);
            if (!from)
                continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, match, kInclude))
                    continue;
                const std::string include = match[1];
                const std::optional<Layer> to = LayerOf(include);
                if (to && !MayInclude(*from, *to))
                    found.push_back({file, include});
            }
        }
    }
    return found;
}

TEST(IncludeDirection, RuleTable) {
    struct Row {
        const char* from;
        const char* to;
        bool allowed;
    } rows[] = {
        {"foundation/A.cpp", "platform/win/B.h", true},
        {"platform/win/A.cpp", "foundation/B.h", false},
        {"net/cloud/A.cpp", "foundation/B.h", true},
        {"net/A.cpp", "media/B.h", false},
        {"media/A.cpp", "net/B.h", false},
        {"engine/A.cpp", "media/B.h", true},
        {"engine/A.h", "ui/kit/B.h", false},
        {"ui/kit/A.h", "ui/main/B.h", false},
        {"ui/main/A.h", "ui/kit/B.h", true},
        {"app/A.cpp", "ui/main/B.h", true},
        {"media/A.cpp", "media/B.h", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        const auto from = LayerOf(row.from);
        const auto to = LayerOf(row.to);
        ASSERT_TRUE(from && to);
        EXPECT_EQ(MayInclude(*from, *to), row.allowed);
    }
    EXPECT_FALSE(LayerOf("tests/support/A.h"));
    EXPECT_FALSE(LayerOf("platformer/A.h"));
}

TEST(IncludeDirection, SourceFoldersIncludeOnlyDownward) {
    const fs::path root = TVC_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "platform"));
    for (const Violation& v : FindViolations(root))
        ADD_FAILURE() << v.file << " includes " << v.include;
}

}  // namespace
