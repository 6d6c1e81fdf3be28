#pragma once

#include <string>

// A file name (no folder) made from outside text, such as a voice's display name from the web
// service: path separators, the characters Windows file names cannot hold (: * ? " < > |) and
// control characters become '_', so the text can neither leave the chosen folder nor make an
// output unreadable where the user copies it. A name that is empty, "." or ".." becomes "_".
// Stateless; any thread.
std::wstring MakeSafeFileName(const std::wstring& name);
