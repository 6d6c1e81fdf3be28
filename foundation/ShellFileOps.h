#pragma once

#include <string>

// Moving, copying and deleting files the way a file manager does it without
// asking: missing folders of the destination are made, a collision either
// replaces the old file or, when asked, takes a free name "name (2).ext", and a
// delete may go to the desktop's trash. Paths are wide text with '/'. No
// state, no lock: any thread.

// Copies (moves) a file or a folder tree to destination. With
// renameOnCollision an existing destination is kept and the copy gets the
// next free name; without it an existing file is replaced. True when done.
bool ShellCopyFile(const std::wstring& source, const std::wstring& destination, bool renameOnCollision);
bool ShellMoveFile(const std::wstring& source, const std::wstring& destination, bool renameOnCollision);

// Deletes a file or a folder tree for good (links are deleted, not followed).
bool ShellDeleteFile(const std::wstring& path);

// Deletes for good when permanent is set; otherwise moves the path into the
// user's trash ($XDG_DATA_HOME/Trash, with its ".trashinfo" record) so that
// the desktop can restore it. True when done.
bool ShellDeletePath(const std::wstring& path, bool permanent);
