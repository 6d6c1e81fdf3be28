#pragma once

#include <string>
#include <vector>

// The name patterns of a file chooser's filter: "*.mp3" or "*.doc;*.docx".
// A pattern list is split at ';'; blanks around a piece are dropped and empty
// pieces skipped. A piece is a glob ('*' any run of characters, '?' one
// character) matched against a file's name without regard to ASCII case, so
// "*.mp3" shows "SONG.MP3" as the engine, which lower-cases extensions,
// accepts it. Any thread.
namespace SOUI {

std::vector<std::wstring> SplitFilePatterns(const std::wstring& patterns);
// Whether one glob matches the whole name.
bool MatchFilePattern(const std::wstring& name, const std::wstring& pattern);
// Whether any piece of the list matches the name; false for a list without pieces.
bool MatchFilePatterns(const std::wstring& name, const std::wstring& patterns);

}  // namespace SOUI
