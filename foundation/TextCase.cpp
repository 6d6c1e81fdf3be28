#include "foundation/TextCase.h"

#include <locale.h>
#include <wctype.h>

#include "foundation/StrConvert.h"

namespace {

// The case tables of the C.UTF-8 locale, made once; the process's own locale
// is never touched. Null when the C library has none: only A-Z and a-z change then.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

wchar_t Lower(wchar_t c) {
    if (locale_t locale = CaseLocale())
        return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

wchar_t Upper(wchar_t c) {
    if (locale_t locale = CaseLocale())
        return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), locale));
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

std::wstring& CharLowerText(std::wstring& text) {
    for (wchar_t& c : text)
        c = Lower(c);
    return text;
}

std::wstring& CharUpperText(std::wstring& text) {
    for (wchar_t& c : text)
        c = Upper(c);
    return text;
}

std::string CharLowerTextA(const std::string& text) {
    std::wstring wide = Utf82Unicode(text);
    return Unicode2Utf8(CharLowerText(wide));
}

std::string CharUpperTextA(const std::string& text) {
    std::wstring wide = Utf82Unicode(text);
    return Unicode2Utf8(CharUpperText(wide));
}
