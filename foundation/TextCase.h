#pragma once

#include <string>

// Lower and upper case of whole texts by the Unicode case tables (not only
// A-Z: "Ä" and "ä", "Σ" and "σ" pair up; characters without a case stay).
// Narrow texts are UTF-8. No shared state that changes: any thread.

// Changed in place; return the same text.
std::wstring& CharLowerText(std::wstring& text);
std::wstring& CharUpperText(std::wstring& text);
std::string CharLowerTextA(const std::string& text);
std::string CharUpperTextA(const std::string& text);
