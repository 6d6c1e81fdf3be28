/*
 * Appends each accepted report to the channel's file as one line, opening the file afresh for
 * every report and writing the whole line in one call, which is retried only when a signal
 * interrupts it.
 */
#include "platform/account/CUsageChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/UniqueFd.h"

bool CUsageChannel::Report(const std::string& eventName, const std::string& jsonText) {
    if (!IsEnabled() || eventName.empty() || eventName.find_first_of("\t\r\n") != std::string::npos ||
        jsonText.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::string line = eventName + "\t" + jsonText + "\n";

    std::lock_guard lock(m_mutex);
    const CUniqueFd fd(::open(m_filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsValid())
        return false;
    ssize_t written;
    do {
        written = ::write(fd.Get(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // A short write counts as a failure.
    return written == static_cast<ssize_t>(line.size());
}
