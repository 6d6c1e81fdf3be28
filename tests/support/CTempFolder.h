#pragma once

#include <string>

// A private folder for one test, made with mkdtemp below $TMPDIR (or /tmp) and removed with
// everything in it when the object goes. Tests run in parallel: never share one between tests.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The folder's path, without a trailing '/'. Empty when mkdtemp failed.
    const std::string& Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes bytes to File(name); false when the file cannot be written.
    bool WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// Every byte of the file at path; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
