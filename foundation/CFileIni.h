#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/PrivateProfile.h"

// Keys of one section of an ini file, read and written through the
// private-profile engine (platform/win/PrivateProfile.h). Every value is
// stored as text; numbers are read and written without regard to the process
// locale. No file stays open between calls.
//
// Each Get reads the file and each Write reads and writes it, unless the
// caller batches: after ReadFile every Get is served from that one reading
// until ForgetFile, and between BeginWrite and CommitWrite the writes are
// collected and then made in one read and one write of the file. A file of a
// few megabytes read or written key by key would take minutes.
//
// A file set with SetFile that does not exist is created empty as UTF-16LE
// with a byte-order mark, so that every later write keeps that encoding and
// every character of the user's texts survives.
//
// Reads never fail: a missing file, section or key gives the default. A write
// returns false and keeps the reason in GetErrorText (a value holding CR or LF
// is refused, since it would add lines to the file).
//
// Single-threaded: one object belongs to one thread at a time. Separate objects
// may use the same file from several threads.
class CFileIni {
public:
    CFileIni() = default;
    CFileIni(const CFileIni&) = default;
    CFileIni& operator=(const CFileIni&) = default;
    virtual ~CFileIni() = default;

    // Stores the path; creates the file (empty UTF-16LE with mark) when missing.
    // A failure to create it is not reported here: the first write reports it.
    void SetFile(const std::wstring& path);
    void SetSection(const std::wstring& section);
    const std::wstring& GetFilePath() const { return m_filePath; }
    const std::wstring& GetSection() const { return m_section; }
    const std::wstring& GetErrorText() const { return m_errorText; }

    // Reads the file once; every Get is answered from this reading until
    // ForgetFile. False, with the reason in GetErrorText, when the file exists
    // but cannot be read: the Gets then give their defaults.
    bool ReadFile();
    void ForgetFile();
    // Collects the writes from here on (each still refuses a line break at
    // once) until CommitWrite makes them all in one read-modify-write of the
    // file. CommitWrite is false, writing nothing, when the file cannot be read
    // or a name is refused, and false when it cannot be written; the reason is
    // in GetErrorText. A Get does not see writes that are not committed.
    void BeginWrite();
    bool CommitWrite();

    // The value at any length; the default when it is missing or empty.
    std::wstring GetString(const std::wstring& key, const std::wstring& defaultValue) const;
    // The decimal value of the leading digits (0 for letters); the default when missing or empty.
    int GetInt(const std::wstring& key, int defaultValue) const;
    int64_t GetInt64(const std::wstring& key, int64_t defaultValue) const;
    double GetDouble(const std::wstring& key, double defaultValue) const;
    float GetFloat(const std::wstring& key, float defaultValue) const;
    // Whether the number is at least 1; the default when missing or empty.
    bool GetBool(const std::wstring& key, bool defaultValue) const;
    // The engine's own integer reading: the default only when the key is missing.
    int GetProfileInt(const std::wstring& key, int defaultValue) const;
    // SplitList of the value; an empty list for an empty or missing value.
    std::vector<std::wstring> GetStringList(const std::wstring& key, const std::wstring& delimiters) const;

    bool WriteString(const std::wstring& key, const std::wstring& value);
    // The same; a null value deletes the key.
    bool WriteString(const std::wstring& key, const wchar_t* value);
    bool WriteInt(const std::wstring& key, int value);
    bool WriteInt64(const std::wstring& key, int64_t value);
    // "%f": six decimals.
    bool WriteDouble(const std::wstring& key, double value);
    bool WriteFloat(const std::wstring& key, float value);
    bool WriteBool(const std::wstring& key, bool value);
    // The low byte of the value, 0 to 255.
    bool WriteByte(const std::wstring& key, int value);
    bool WriteStringList(const std::wstring& key, const std::vector<std::wstring>& list,
                         const std::wstring& separator = L",");

    // The pieces between characters of the delimiter set, each trimmed of blanks
    // (TrimBlank); the rest after the last delimiter is always a piece, so "a,"
    // gives "a" and an empty piece.
    static std::vector<std::wstring> SplitList(const std::wstring& text, const std::wstring& delimiters);

private:
    // The stored text of the key, empty when missing.
    std::wstring ReadValue(const std::wstring& key) const;
    // Sets or (value null) deletes the key now, or adds it to the collected writes.
    bool Write(const std::wstring& key, const wchar_t* value);

    std::wstring m_filePath;
    std::wstring m_section;
    std::wstring m_errorText;
    std::shared_ptr<const CProfileDocument> m_readFile;              // set between ReadFile and ForgetFile
    std::optional<std::vector<PrivateProfileEdit>> m_pendingWrites;  // set between BeginWrite and CommitWrite
};
