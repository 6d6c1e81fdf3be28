#pragma once

#include <cstddef>
#include <limits>
#include <string>

// Reading a file or descriptor to its end in one call, so that the read loop
// (short reads, EINTR) is written once.

// Replaces `bytes` with what `fd` yields until end of file or until `maxBytes`
// bytes are in. Interrupted reads are retried. False on a read error (errno
// set); `bytes` then holds what came before it.
bool ReadToEnd(int fd, std::string& bytes, size_t maxBytes = std::numeric_limits<size_t>::max());

// Replaces `bytes` with the whole of the file at `systemPath`. False, with
// `bytes` left as it was, when the file cannot be opened or read (errno set)
// or holds more than `maxBytes` bytes.
bool ReadWholeFile(const std::string& systemPath, std::string& bytes,
                   size_t maxBytes = std::numeric_limits<size_t>::max());
