#include "ui/main/text/PlainTextLimit.h"

#include "engine/SsmlMarkup.h"

namespace {

int PlainCount(const std::wstring& text, size_t length) {
    std::wstring copy = text.substr(0, length);
    return StripMarkup(copy);
}

}  // namespace

PlainTextCut CutToPlainLimit(std::wstring& text, int limit) {
    PlainTextCut result;
    result.count = PlainCount(text, text.size());
    if (result.count <= limit)
        return result;
    // Cutting d characters off the end lowers the count by d at most (a cut
    // into a marker raises it), so stepping back by the excess never passes
    // a prefix that fits: the steps end at the longest one.
    size_t length = text.size();
    while (result.count > limit) {
        length -= static_cast<size_t>(result.count - limit);
        result.count = PlainCount(text, length);
    }
    text.resize(length);
    result.cut = true;
    return result;
}
