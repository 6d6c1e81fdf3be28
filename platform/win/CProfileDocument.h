#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A private-profile file in memory: its lines, its encoding and its line ends, so that an edit
// changes only the line of its key and Save gives back every other byte as it was read.
//
// Files are read in UTF-16LE or UTF-16BE (with byte-order mark), UTF-8 (with or without mark)
// or, when the bytes are not UTF-8, the ANSI code page CP936; an empty or missing file becomes
// UTF-16LE with a mark and CRLF line ends. Section and key names compare without case (ASCII
// letters); blanks around names and values are ignored, and one pair of double quotes around a
// value is removed on reading. Names are taken as given: the caller refuses names that would
// break lines.
//
// Single-threaded; it holds no file open. Save writes through a temporary file in the same
// folder that is renamed over the old one.
class CProfileDocument {
public:
    // The text without the blanks (spaces, tabs) around it, as names and values are compared.
    static std::wstring_view TrimBlanks(std::wstring_view text);

    // Reads the file; a missing file gives an empty document. False (errno set) when the file
    // exists but cannot be read; the document is then empty.
    bool Load(const std::string& path);

    // The value of key in the first section of that name.
    std::optional<std::wstring> Find(std::wstring_view section, std::wstring_view key) const;
    // Sets the key, adding the section and the key when missing.
    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    // False when there was nothing to delete.
    bool DeleteKey(std::wstring_view section, std::wstring_view key);
    bool DeleteSection(std::wstring_view section);

    // Writes the document over the file; false (errno set) when it cannot be written.
    bool Save(const std::string& path) const;

private:
    enum class Encoding { Utf16Le, Utf16Be, Utf8Bom, Utf8, Cp936 };

    // One line of the file: its text without the line end, and the line end it had.
    struct Line {
        std::wstring text;
        std::wstring end;
    };

    static constexpr size_t kNoLine = static_cast<size_t>(-1);

    void Decode(const std::string& bytes);
    std::string Encode(const std::wstring& text) const;
    bool FindSection(std::wstring_view section, size_t& header) const;
    // Index of the first line of key between the section header and end, or kNoLine.
    size_t FindKey(size_t header, size_t end, std::wstring_view key) const;
    // Index of the next section header after header, or the line count.
    size_t SectionEnd(size_t header) const;
    void EnsureLastLineEnded();

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Utf16Le;
    std::wstring m_lineEnd = L"\r\n";
    mode_t m_mode = 0600;  // the file's own permissions; a new file is private
};
