#pragma once

#include <string>

// The text page's character limit counts characters without pause and
// polyphone markers.
struct PlainTextCut {
    int count = 0;     // characters without markers of what is kept
    bool cut = false;  // whether text was shortened
};

// Shortens text to the longest prefix whose marker-free count is at most
// limit, in one call. A cut may fall inside a marker: the marker's remaining
// characters then count as text.
PlainTextCut CutToPlainLimit(std::wstring& text, int limit);
