#pragma once

#include <functional>
#include <string>

#include "platform/kit/SKitDefs.h"
#include "platform/win/WinTypes.h"

// The system's message box: a caption, a text and one of three button sets,
// run modally. It needs no application object, so start-up can tell the user
// something before the window kit is up. What shows it is a presenter: the
// GTK back end installs a native dialog (SetMessageBoxPresenter), tests a
// recording one; with none installed the box is a line on standard error and
// answers as if it had been dismissed. UI thread only.

// Button sets (the low four bits of the type).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;
// Kept above every other window of the desktop.
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;

// Answers beside IDOK and IDCANCEL.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

using MessageBoxPresenter =
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>;

// Shows the box through the installed presenter and returns its answer: IDOK, IDCANCEL, IDYES
// or IDNO.
int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// Installs the presenter (empty: the standard-error form) and returns the one it replaces.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The standard-error form: writes "caption: text" as one line and returns DismissedAnswer(type).
int MessageBoxToStderr(const std::wstring& text, const std::wstring& caption, UINT type);

// The answer of a box closed without a button: IDOK for MB_OK, else IDCANCEL or IDNO.
int DismissedAnswer(UINT type);
