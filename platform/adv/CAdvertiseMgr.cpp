/*
 * Logs ad-page clicks to standard error under the manager's mutex, turning each wide argument into
 * UTF-8 with control characters blanked, and keeps the user id only to mark a logged click as
 * signed in.
 */
#include "platform/adv/CAdvertiseMgr.h"

#include <cstdio>
#include <string>

namespace {

// The click's texts as UTF-8 for the log line; control characters become
// blanks so that one click stays one line.
std::string LogText(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        const auto c = static_cast<char32_t>(*text);
        // Tabs, line breaks and DEL become blanks, so the three texts cannot split the log line.
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace

void CAdvertiseMgr::OnAdClick(const wchar_t* arg0, const wchar_t* arg1, const wchar_t* arg2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fprintf(stderr, "adv: click \"%s\" \"%s\" \"%s\"%s\n", LogText(arg0).c_str(), LogText(arg1).c_str(),
                 LogText(arg2).c_str(), m_userId.empty() ? "" : " (signed in)");
    std::fflush(stderr);
}

void CAdvertiseMgr::SetUserId(const wchar_t* userId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userId = userId ? userId : L"";
}
