#pragma once

#include <string>

class CProcess;

// Converts one document with LibreOffice headless: plain text to doc or docx,
// doc or docx to text, and doc or docx to doc or docx.
//
// Each conversion runs in a private work folder with a LibreOffice profile of
// its own (so parallel conversions and a running office never meet), works on
// a copy of the source under a plain name (so no file name can become an
// option), is killed when it exceeds the time limit, and writes the result
// under exactly the requested target name, replacing it in one rename only
// when the result is complete. Text results are UTF-8 with a byte-order mark;
// an empty document gives an empty text. The import filter is always the one
// the source's extension names (Word 97 for .doc, Word 2007 XML for .docx, text
// for .txt), so a file those filters cannot read fails instead of being read
// as plain text.
//
// Single-threaded, one conversion per call. Failures return false with a text.
class CDocumentConverter {
public:
    enum class Kind { Text, Word };

    CDocumentConverter(std::string officePath, int timeoutMs)
        : m_officePath(std::move(officePath)),
          m_timeoutMs(timeoutMs) {}

    // Makes this process the leader of a process group of its own, so that a
    // conversion that runs out of time can end LibreOffice and all its helpers
    // without touching the processes that started this one. Call once, first.
    static void LeadOwnProcessGroup();
    // Blocks SIGTERM, SIGINT, SIGHUP and SIGCHLD, so that a conversion waits
    // for them instead of dying at once, and asks for SIGTERM when the parent
    // dies. A stop signal ends LibreOffice and its helpers, removes the work
    // folder and fails the conversion. Call once, first, before any thread.
    static void TakeStopSignals();

    bool Convert(Kind from, const std::string& source, Kind to, const std::string& target);
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& text);
    bool RunOffice(const std::string& work, const std::string& input, const std::string& filter,
                   const std::string& inputFilter);
    // Null once LibreOffice has ended (exitCode set); else why the wait ended.
    const char* WaitOffice(CProcess& office, int& exitCode) const;

    std::string m_officePath;
    int m_timeoutMs;
    std::string m_error;
};
