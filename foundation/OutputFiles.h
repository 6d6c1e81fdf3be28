#pragma once

#include <cstdint>
#include <string>

// Output and work file names that never overwrite an existing file, folder
// creation, and the name and size helpers around them. Paths use '/'.
// Thread-safe: MakeUniqueFilePath and CreateFolderPath each hold a process-wide
// mutex of their own for the whole call; the rest keep no state.

// The first free path of the sequence path, stem(0).ext, stem(1).ext, ...
// (with addSuffix: path, stem_convert.ext, stem_convert(0).ext, ...). The
// extension is taken from the file name only, a name without one gets no dot,
// and a bare name is looked for in the current folder. The chosen name is
// reserved by creating it as an empty file with O_EXCL, so two callers (threads
// or processes) never receive the same path; callers then write over it. When
// the folder does not exist (or cannot be written) the path is returned without
// a reservation, and the later write fails where it would have anyway. A name
// longer than the system takes (255 bytes of UTF-8) gives up characters at the
// end of its base name, so each candidate can be created. Empty for an empty
// path.
std::wstring MakeUniqueFilePath(const std::wstring& path, bool addSuffix);
// The same sequence with the suffix "_sdAudio": path, stem_sdAudio.ext,
// stem_sdAudio(0).ext, ...
std::wstring MakeUniqueSdAudioPath(const std::wstring& path);

// Creates every missing folder of the path (separated by '/'); true when the
// folder exists afterwards. Names ending in a blank or a dot are created as
// given. False when something that is not a folder stands in the way.
bool CreateFolderPath(const std::wstring& path);

// The text up to the last '/', with it when keepSlash; empty without '/'.
std::wstring GetFileDir(const std::wstring& path, bool keepSlash);
// The name after the last '/' without its extension; empty without '/'.
std::wstring GetFileBaseName(const std::wstring& path);
// The extension of the name after the last '/' (without the dot); empty when
// the name has no dot, ends in one, or only starts with one (".profile").
std::wstring GetFileExt(const std::wstring& path);

// Size in bytes of the file at the path; 0 when there is none (or it is a folder).
int64_t GetFileSizeByPath(const std::wstring& path);

// Writes "%.2f %s" with the unit B, KB, MB or GB (dividing by 1024 while the
// value is at least 1024) and returns true from 2 MB on. A negative size
// writes nothing and returns false.
bool FormatFileSize(int64_t size, std::wstring& text);
