/*
 * Scans the resource folder into typed entries and then gathers the control names of its layouts.
 * Scan lists each top-level folder, or each type subfolder of an "svg" folder, and maps folder
 * names to the index spelling without regard to ASCII case. AddEntry rejects a second type and
 * name pair. Entries are then sorted by type rank and name, and CollectNames parses each layout in
 * that order, with WalkNames appending name attributes in document order. Any failure leaves a
 * reason in m_error and returns false.
 */
#include "CResourceSet.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include <pugixml.hpp>

namespace {

namespace fs = std::filesystem;

// Folds ASCII letters only; other bytes, UTF-8 included, pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Elements that describe styles rather than windows: names inside them are
// class or skin names, not control names.
bool IsLayoutOnly(const std::string& element) {
    const std::string e = Lower(element);
    return e == "themestyle" || e == "style" || e == "skin" || e == "color" || e == "string";
}

// Depth-first in document order; a skipped layout-only element hides its whole subtree. `seen`
// spans all layouts, so only the first occurrence of a name counts: <a name="x"><b
// name="y"/></a><c name="x"/> yields x, y.
void WalkNames(pugi::xml_node node, std::set<std::string>& seen, std::vector<std::string>& names) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element || IsLayoutOnly(child.name()))
            continue;
        if (pugi::xml_attribute name = child.attribute("name")) {
            const std::string value = name.value();
            if (!value.empty() && seen.insert(value).second)
                names.push_back(value);
        }
        WalkNames(child, seen, names);
    }
}

}  // namespace

const std::vector<std::string>& CResourceSet::TypeOrder() {
    static const std::vector<std::string> kOrder = {
        "UIDEF", "LAYOUT", "SMENUEX",     "values",     "PNG",          "PNGTIP",    "gif",
        "ICON",  "XML",    "UIDEFGLOBAL", "LANGGLOBAL", "LAYOUTGLOBAL", "PNGGLOBAL", "PNGSYSTEM"};
    return kOrder;
}

bool CResourceSet::IsLayoutType(const std::string& type) {
    const std::string t = Lower(type);
    return t == "layout" || t == "layoutglobal";
}

// The name is the stem, so "a.b.png" is named "a.b". Because svg/PNG/logo.svg also maps to type
// PNG, a PNG/logo.png beside it is reported as two resources.
bool CResourceSet::AddEntry(const std::string& type, const fs::path& file) {
    Entry entry{type, file.stem().string(), file};
    for (const Entry& e : m_entries) {
        if (Lower(e.type) == Lower(type) && Lower(e.name) == Lower(entry.name)) {
            m_error = "two resources named " + type + ":" + entry.name + " (" + e.source.string() + ", " +
                      file.string() + ")";
            return false;
        }
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool CResourceSet::Scan(const fs::path& folder) {
    // m_error is not cleared here.
    m_entries.clear();
    m_controlNames.clear();
    std::error_code ec;
    std::map<std::string, std::string> typeOf;  // lower-cased folder name -> spelling of the index
    for (const std::string& type : TypeOrder())
        typeOf[Lower(type)] = type;

    // Files of each type folder, and the sources of rasterised images.
    std::vector<std::pair<std::string, fs::path>> files;  // type, file
    // Only the listing of `folder` itself reports through ec; the nested iterators throw on
    // failure.
    for (const auto& dir : fs::directory_iterator(folder, ec)) {
        if (!dir.is_directory())
            continue;
        const std::string dirName = dir.path().filename().string();
        // "svg" is not in TypeOrder: without this branch it would be rejected as an unknown type.
        const bool svg = Lower(dirName) == "svg";
        std::vector<fs::path> typeDirs;
        if (svg) {
            for (const auto& sub : fs::directory_iterator(dir.path()))
                if (sub.is_directory())
                    typeDirs.push_back(sub.path());
        } else {
            typeDirs.push_back(dir.path());
        }
        for (const fs::path& typeDir : typeDirs) {
            auto type = typeOf.find(Lower(typeDir.filename().string()));
            if (type == typeOf.end()) {
                m_error = "unknown resource type folder " + typeDir.string();
                return false;
            }
            for (const auto& file : fs::directory_iterator(typeDir)) {
                if (!file.is_regular_file())
                    continue;
                // The extension test is case-sensitive, so "x.SVG" is refused.
                if (svg && file.path().extension() != ".svg") {
                    m_error = "not an SVG source: " + file.path().string();
                    return false;
                }
                files.emplace_back(type->second, file.path());
            }
        }
    }
    if (ec) {
        m_error = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    // Duplicates are checked only after the whole walk, so a folder error found anywhere takes
    // precedence.
    for (const auto& [type, file] : files)
        if (!AddEntry(type, file))
            return false;

    // Keyed by the index spelling, which is what every Entry.type holds after typeOf.
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < TypeOrder().size(); ++i)
        rank[TypeOrder()[i]] = i;
    // Names compare bytewise and case-sensitively: "Zed" sorts before "apple".
    std::sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
        if (rank[a.type] != rank[b.type])
            return rank[a.type] < rank[b.type];
        return a.name < b.name;
    });
    // Runs after the sort, so names from LAYOUT come before those from LAYOUTGLOBAL, and IDs
    // follow that order.
    for (const Entry& entry : m_entries)
        if (IsLayoutType(entry.type) && !CollectNames(entry))
            return false;
    return true;
}

bool CResourceSet::CollectNames(const Entry& layout) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_file(layout.source.c_str());
    if (!result || !doc.document_element()) {
        m_error = "layout " + layout.source.string() + " does not parse: " + result.description() + " at byte " +
                  std::to_string(result.offset);
        return false;
    }
    // Rebuilt from the names collected so far, so a name seen in an earlier layout is not added
    // again.
    std::set<std::string> seen(m_controlNames.begin(), m_controlNames.end());
    // The root element is the host: its attributes are the window's, its children the controls.
    WalkNames(doc.document_element(), seen, m_controlNames);
    return true;
}
