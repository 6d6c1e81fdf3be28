#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

enum class AtomicWriteMode {
    Replace,    // the new contents replace the file (or make it)
    CreateNew,  // only when no file of that name exists: fails with EEXIST otherwise
};

// Gives a file new contents so that a crash leaves either the old or the new
// contents, never a mix: the bytes go to a temporary file in the same folder
// (with the given permission bits), which is flushed, then renamed over the
// file (Replace) or linked in under its name (CreateNew); last the folder is
// flushed so the new name survives too. A link at path is written through:
// its target gets the contents and the link stays.
//
// False with errno set when it failed; the temporary file never stays behind.
// Thread-safe; two writers of one file must be serialised by the caller.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0600,
                         AtomicWriteMode how = AtomicWriteMode::Replace);
