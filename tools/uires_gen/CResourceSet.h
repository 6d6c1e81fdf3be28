#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The program's resource folder as the index generator sees it: one
// subfolder per resource type (TYPE/NAME.ext), and svg/TYPE/NAME.svg for the
// images that the build rasterises to TYPE/NAME.png. Scanning also collects
// the control names of the layouts, in the order the named-ID table numbers
// them. Failures (an unknown type folder, two files with one name, a layout
// that does not parse) leave a reason in GetError().
class CResourceSet {
public:
    struct Entry {
        std::string type;  // as the folder spells it
        std::string name;  // the file name without its extension
        std::filesystem::path source;
    };

    // The resource types in index order; no other folder is accepted.
    static const std::vector<std::string>& TypeOrder();
    // Types whose files are layouts: their control names go to the named-ID table.
    static bool IsLayoutType(const std::string& type);

    bool Scan(const std::filesystem::path& folder);

    // Grouped by type in index order; by ordinal order of the name within a type.
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // Distinct control names in order of collection: layouts in index order,
    // elements in document order.
    const std::vector<std::string>& GetControlNames() const { return m_controlNames; }
    const std::string& GetError() const { return m_error; }

private:
    bool AddEntry(const std::string& type, const std::filesystem::path& file);
    bool CollectNames(const Entry& layout);

    std::vector<Entry> m_entries;
    std::vector<std::string> m_controlNames;
    std::string m_error;
};
