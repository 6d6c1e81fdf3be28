#pragma once

#include <string>
#include <string_view>

// Base64 between files and texts. Paths are UTF-8. Results: 0 done, -1 a file
// could not be opened, read or written, -2 the source does not exist.
// Sources are opened in the file read mode ("rb+" at first), destinations in
// the file write mode ("wb+"). The modes are process-wide; changing them is
// thread-safe, and a call uses the modes it finds when it starts.

// A mode is taken only when it is one or two of the letters a, b, w, r, t
// followed by at most one '+'; otherwise the old mode stays and the result
// is false.
bool SetFileReadMode(std::string_view mode);
bool SetFileWriteMode(std::string_view mode);

// The whole source, encoded as one Base64 text, written to the destination.
int Base64EncodeFileToFile(const std::string& source, const std::string& destination);
// The source's Base64 text (up to its end, a '=' or a character outside the
// alphabet) decoded into the destination. Line breaks end the text, as in
// Base64DecodeStr.
int Base64DecodeFileToFile(const std::string& source, const std::string& destination);
// -1 as well when `text` is empty.
int Base64DecodeStrToFile(std::string_view text, const std::string& destination);
// The source's Base64 text; "-1" or "-2" on failure.
std::string Base64EncodeFileToStr(const std::string& source);
