// Dependencies between the source folders point one way:
// platform <- foundation <- {net, media} <- engine <- ui/kit <- ui/main <- app.
// Inside platform/ the parts keep apart: win at the bottom, nls, account and
// the kit beside each other above it, the kit's GTK back end above the kit
// core, and only the program (app/) includes the back end. Cairo and Pango
// stay inside the kit's render/ folder and its GTK back end.
// The link graph catches a call upward, but not a header-only include: this
// test reads every source file's includes and checks their direction.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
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

bool StartsWithFolder(const std::string& path, const std::string& folder) {
    return path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// A part of platform/ and the other parts its code may include.
struct Part {
    const char* folder;
    std::vector<std::string> mayInclude;
};

const std::vector<Part>& PlatformParts() {
    static const std::vector<Part> parts = {
        {"platform/win", {}},
        {"platform/win/glib", {"platform/win"}},
        {"platform/nls", {"platform/win"}},
        {"platform/account", {"platform/win"}},
        {"platform/adv", {"platform/win"}},
        {"platform/catchhelper", {"platform/win"}},
        {"platform/kit/render", {"platform/win"}},
        // The kit core: widgets, controls and the headless back end.
        {"platform/kit", {"platform/kit/render", "platform/win"}},
        {"platform/kit/gtk", {"platform/kit", "platform/kit/render", "platform/win", "platform/win/glib"}},
    };
    return parts;
}

// The innermost part of platform/ that holds the path; null outside them.
const Part* PartOf(const std::string& path) {
    const Part* found = nullptr;
    for (const Part& part : PlatformParts()) {
        if (StartsWithFolder(path, part.folder) && (!found || std::strlen(part.folder) > std::strlen(found->folder)))
            found = &part;
    }
    return found;
}

constexpr const char* kGtkBackEnd = "platform/kit/gtk";
constexpr const char* kProgram = "app";

// Whether code in file `fromFile` (of layer `from`) may include `toFile` (of layer `to`).
bool MayInclude(const std::string& fromFile, const Layer& from, const std::string& toFile, const Layer& to) {
    if (StartsWithFolder(toFile, kGtkBackEnd) && !StartsWithFolder(fromFile, kGtkBackEnd) &&
        std::string(from.folder) != kProgram)
        return false;
    if (std::string(from.folder) != to.folder)
        return to.rank < from.rank;
    const Part* fromPart = PartOf(fromFile);
    const Part* toPart = PartOf(toFile);
    if (!fromPart || !toPart || fromPart == toPart)
        return true;
    const auto& allowed = fromPart->mayInclude;
    return std::find(allowed.begin(), allowed.end(), toPart->folder) != allowed.end();
}

// Whether the file may include a Cairo or Pango header.
bool MayUseCairo(const std::string& file) {
    return StartsWithFolder(file, "platform/kit/render") || StartsWithFolder(file, kGtkBackEnd);
}

// The first Cairo or Pango type the line's code names (a forward declaration
// too), or nothing.
std::string CairoTypeIn(const std::string& line) {
    static const std::regex kCairoType(R"re(\b(cairo_\w*t|Pango[A-Z]\w*)\b)re");
    const std::string code = line.substr(0, line.find("//"));
    std::smatch match;
    return std::regex_search(code, match, kCairoType) ? match[1].str() : std::string();
}

struct Violation {
    std::string file;
    std::string include;
};

std::vector<Violation> FindViolations(const fs::path& root) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex kCairoInclude(R"re(^\s*#\s*include\s*<((cairo|pango)[^>]*)>)re");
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
            const bool header = ext == ".h";
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            std::set<std::string> namedTypes;
            while (std::getline(in, line)) {
                if (header && !MayUseCairo(file)) {
                    const std::string type = CairoTypeIn(line);
                    if (!type.empty() && namedTypes.insert(type).second)
                        found.push_back({file, type});
                }
                if (std::regex_search(line, match, kCairoInclude)) {
                    if (!MayUseCairo(file))
                        found.push_back({file, match[1]});
                    continue;
                }
                if (!std::regex_search(line, match, kInclude))
                    continue;
                const std::string include = match[1];
                const std::optional<Layer> to = LayerOf(include);
                if (to && !MayInclude(file, *from, include, *to))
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
        {"platform/nls/A.cpp", "platform/win/B.h", true},
        {"platform/win/A.cpp", "platform/nls/B.h", false},
        {"platform/win/A.cpp", "platform/account/B.h", false},
        {"platform/win/A.cpp", "platform/kit/B.h", false},
        {"platform/win/A.cpp", "platform/win/glib/B.h", false},
        {"platform/win/glib/A.cpp", "platform/win/B.h", true},
        {"platform/nls/A.cpp", "platform/account/B.h", false},
        {"platform/account/A.cpp", "platform/nls/B.h", false},
        {"platform/account/A.cpp", "platform/kit/B.h", false},
        {"platform/kit/A.cpp", "platform/account/B.h", false},
        {"platform/kit/A.cpp", "platform/win/B.h", true},
        {"platform/kit/controls/A.cpp", "platform/kit/render/B.h", true},
        {"platform/kit/controls/A.cpp", "platform/kit/B.h", true},
        {"platform/kit/A.cpp", "platform/kit/gtk/B.h", false},
        {"platform/kit/controls/A.cpp", "platform/kit/gtk/B.h", false},
        {"platform/kit/render/A.cpp", "platform/kit/B.h", false},
        {"platform/kit/render/A.cpp", "platform/kit/gtk/B.h", false},
        {"platform/kit/gtk/A.cpp", "platform/kit/B.h", true},
        {"platform/kit/gtk/A.cpp", "platform/kit/render/B.h", true},
        {"platform/kit/gtk/A.cpp", "platform/win/glib/B.h", true},
        {"platform/kit/gtk/A.cpp", "platform/nls/B.h", false},
        {"ui/kit/A.cpp", "platform/kit/gtk/B.h", false},
        {"ui/main/A.cpp", "platform/kit/gtk/B.h", false},
        {"app/A.cpp", "platform/kit/gtk/B.h", true},
        {"ui/kit/A.cpp", "platform/kit/B.h", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        const auto from = LayerOf(row.from);
        const auto to = LayerOf(row.to);
        ASSERT_TRUE(from && to);
        EXPECT_EQ(MayInclude(row.from, *from, row.to, *to), row.allowed);
    }
    EXPECT_TRUE(MayUseCairo("platform/kit/render/A.cpp"));
    EXPECT_TRUE(MayUseCairo("platform/kit/gtk/A.cpp"));
    EXPECT_FALSE(MayUseCairo("platform/kit/controls/A.cpp"));
    EXPECT_FALSE(MayUseCairo("ui/kit/A.h"));
    struct TypeRow {
        const char* line;
        const char* type;
    } typeRows[] = {
        {"typedef struct _cairo cairo_t;", "cairo_t"},
        {"    void Paint(cairo_surface_t* s);", "cairo_surface_t"},
        {"PangoLayout* Get() const;", "PangoLayout"},
        {"    cairo_set_source_rgba(cr, 0, 0, 0, 1);", ""},
        {"// drawn on a cairo_t, laid out by PangoLayout", ""},
        {"int kPangoScale = 1024;", ""},
    };
    for (const TypeRow& row : typeRows)
        EXPECT_EQ(CairoTypeIn(row.line), row.type) << row.line;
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
