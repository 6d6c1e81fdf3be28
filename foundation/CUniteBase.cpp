/*
 * Both Clear operations answer 0 and empty the text in place; formatted error text replaces the
 * previous text and grows the buffer when needed.
 */
#include "foundation/CUniteBase.h"

#include <cstdarg>
#include <string>

#include "foundation/StrFormat.h"

int CUniteBase::ClearErrorText() {
    m_error.Clear();
    return 0;
}

int CUniteBase::ClearExtraText() {
    m_extra.Clear();
    return 0;
}

void CUniteBase::SetErrorTextFmt(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = StrFormatV(format, args);
    va_end(args);
    m_error.SetText(text);
}
