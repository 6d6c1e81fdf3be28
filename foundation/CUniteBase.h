#pragma once

#include <string_view>

#include "foundation/CTextBuffer.h"

// Base of objects that report failures as text: an operation returns false
// (or a failure code) and leaves the reason in the error text, which the
// caller reads with GetErrorText. The extra text is a second message slot.
// The returned pointers stay valid until the next change of that text.
// Single-threaded, like the object that derives from it.
class CUniteBase {
public:
    CUniteBase() = default;
    CUniteBase(const CUniteBase&) = delete;
    CUniteBase& operator=(const CUniteBase&) = delete;
    virtual ~CUniteBase() = default;

    // Member set-up run by derived constructors; nothing here.
    virtual void Init() {}

    virtual const wchar_t* GetErrorText() const { return m_error.GetBuffer(); }
    virtual int ClearErrorText();
    virtual const wchar_t* GetExtraText() const { return m_extra.GetBuffer(); }
    virtual int ClearExtraText();

    // These go through the virtual operations above, so an override of those
    // is obeyed here too.
    virtual const wchar_t* ErrorText() const { return GetErrorText(); }
    virtual int ResetErrorText() { return ClearErrorText(); }
    virtual const wchar_t* ExtraText() const { return GetExtraText(); }
    virtual int ResetExtraText() { return ClearExtraText(); }

    void SetErrorTextFmt(const wchar_t* format, ...);
    void SetErrorText(std::wstring_view text) { m_error.SetText(text); }

protected:
    CTextBuffer& ErrorBuffer() { return m_error; }
    CTextBuffer& ExtraBuffer() { return m_extra; }

private:
    CTextBuffer m_error;
    CTextBuffer m_extra;
};
