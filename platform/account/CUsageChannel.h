#pragma once

#include <atomic>
#include <mutex>
#include <string>

// The account service's usage-event channel. Every report becomes one line of the file
// "usage_events.log" in the product data folder: the event name, a tab, and the event's
// compact JSON text. The application shell sends the lines on; tests read them.
// A name holding a tab or a line break, or a text holding a line break, is refused, so one
// report is always one line. Lines are appended with one write each, so reports from several
// threads or processes never interleave. Thread-safe.
class CUsageChannel {
public:
    explicit CUsageChannel(std::string filePath) : m_filePath(std::move(filePath)) {}
    CUsageChannel(const CUsageChannel&) = delete;
    CUsageChannel& operator=(const CUsageChannel&) = delete;

    // While disabled every report is dropped.
    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    bool IsEnabled() const { return m_enabled.load(); }

    // Appends one line; false when disabled, refused, or the file could not be written.
    bool Report(const std::string& eventName, const std::string& jsonText);

    const std::string& FilePath() const { return m_filePath; }

private:
    const std::string m_filePath;
    std::atomic<bool> m_enabled{true};
    std::mutex m_mutex;  // one writer at a time within the process
};
