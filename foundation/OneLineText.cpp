/*
 * Flattens outside text into one display line: each control run becomes a single blank, then the
 * blanks at both ends are trimmed. ReplyLineText first decodes the bytes as UTF-8 when they are
 * valid UTF-8, else with Gb18030ToWide.
 */
#include "foundation/OneLineText.h"

#include "platform/win/UnicodeCodec.h"

namespace {

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

std::wstring OneLineText(std::wstring_view text) {
    std::wstring line;
    line.reserve(text.size());
    bool inRun = false;
    for (wchar_t c : text) {
        if (IsControl(c)) {
            // inRun collapses a whole run into one blank, so "a\r\n\tb" gives "a b".
            if (!inRun)
                line.push_back(L' ');
            inRun = true;
            continue;
        }
        inRun = false;
        line.push_back(c);
    }
    const size_t first = line.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return line.substr(first, line.find_last_not_of(L' ') - first + 1);
}

std::wstring ReplyLineText(std::string_view bytes) {
    // The converters of StrConvert stop at a zero byte: a reply is read whole.
    return OneLineText(platform::IsValidUtf8(bytes) ? platform::Utf8ToWide(bytes) : platform::Gb18030ToWide(bytes));
}
