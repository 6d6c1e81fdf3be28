#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/CProfileDocument.h"

// The private-profile ini engine: sections of "key=value" lines in a text file.
//
// Files are read in UTF-16LE or UTF-16BE (with byte-order mark), UTF-8 (with or
// without mark) or, when the bytes are not UTF-8, the ANSI code page CP936. A
// missing or empty file is created as UTF-16LE with a byte-order mark and CRLF
// line ends. Section and key names compare without case (ASCII letters); blanks
// around names and values are ignored, and one pair of double quotes around a
// value is removed on reading.
//
// A write changes only the line of its key (or adds one) and keeps every other
// line, the file's encoding and its line ends. The new content goes to a
// temporary file in the same folder, is flushed and renamed over the old one,
// so a crash leaves either the old or the new file; a file reached through a
// symbolic link is written at the link's target, and keeps its permissions
// (a new file is private to the user). Names or values holding CR
// or LF, a key holding '=' and a section holding ']' are refused (errno EINVAL):
// they would add or break lines.
//
// All functions are thread-safe: one process-wide lock serialises them. Other
// processes writing the same file are not coordinated with.
//
// Each call reads the whole file (and a write writes it whole): a caller that reads or
// writes many keys reads the file once with ReadPrivateProfileFile and looks its keys up
// in the document, and writes them all with one WritePrivateProfileEdits.

// Copies the value of key in section (else the default) into buffer, cut to
// size - 1 characters and zero-terminated. Returns the number of characters
// copied, without the terminating zero. A null section or key gives the default.
uint32_t GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                  wchar_t* buffer, uint32_t size, const wchar_t* fileName);

// Any-length form: true and the value (possibly empty) when the key exists in
// the section; false and value untouched otherwise.
bool ReadPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring& value,
                              std::wstring_view fileName);

// The decimal value of the key's leading digits (an optional sign first); 0 when
// the value starts with no digit; the default when the key is missing.
int GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int defaultValue, const wchar_t* fileName);

// Sets key in section to value, adding the section and the key when missing.
// A null value deletes the key; a null key deletes the whole section. Returns
// false (errno set) when the input is refused or the file cannot be read or
// written.
bool WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* fileName);

// Reads the whole file into document: a missing file gives an empty document. False (errno
// set, the document empty) when the file exists but cannot be read.
bool ReadPrivateProfileFile(std::wstring_view fileName, CProfileDocument& document);

// One change of WritePrivateProfileEdits: no key deletes the section, no value the key.
struct PrivateProfileEdit {
    std::wstring section;
    std::optional<std::wstring> key;
    std::optional<std::wstring> value;
};

// Applies the edits in order, as WritePrivateProfileStringW would one by one, with one read
// and one write of the file. Nothing is written when one edit is refused (errno EINVAL) or
// the file cannot be read; false (errno set) then and when the write fails.
bool WritePrivateProfileEdits(std::wstring_view fileName, const std::vector<PrivateProfileEdit>& edits);
