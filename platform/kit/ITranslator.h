#pragma once

#include <string>

// Turns the program's texts into the current language. Without a translator
// (and for texts a table lacks) the kit shows texts unchanged.
namespace SOUI {

class ITranslator {
public:
    virtual ~ITranslator() = default;
    // The translation of `source` in `context`, or nothing when the table lacks it.
    virtual bool Translate(const std::wstring& source, const std::wstring& context, std::wstring* out) const = 0;
};

}  // namespace SOUI
