#include "foundation/StrConvert.h"

#include "platform/win/UnicodeCodec.h"

namespace {

template <typename View>
View UpToZero(View text) {
    const auto zero = text.find(typename View::value_type(0));
    return zero == View::npos ? text : text.substr(0, zero);
}

}  // namespace

// The platform codec never fails (invalid input becomes U+FFFD or '?'), so
// the checking forms always succeed and leave the error text alone.

bool Utf82Unicode(std::string_view utf8, std::wstring& out, std::wstring*) {
    out = Utf82Unicode(utf8);
    return true;
}

std::wstring Utf82Unicode(std::string_view utf8) { return platform::Utf8ToWide(UpToZero(utf8)); }

bool Unicode2Utf8(std::wstring_view wide, std::string& out, std::wstring*) {
    out = Unicode2Utf8(wide);
    return true;
}

std::string Unicode2Utf8(std::wstring_view wide) { return platform::WideToUtf8(UpToZero(wide)); }

bool Acsi2WideByte(std::string_view ansi, std::wstring& out, std::wstring*) {
    out = Acsi2WideByte(ansi);
    return true;
}

// Read as GB18030, the superset of CP936: what CP936 holds reads the same, and the four-byte
// characters of a GB18030 text are not lost.
std::wstring Acsi2WideByte(std::string_view ansi) { return platform::Gb18030ToWide(UpToZero(ansi)); }

bool WideByte2Acsi(std::wstring_view wide, std::string& out, std::wstring*) {
    out = WideByte2Acsi(wide);
    return true;
}

std::string WideByte2Acsi(std::wstring_view wide) { return platform::WideToCp936(UpToZero(wide)); }

bool Utf82Acsi(std::string_view utf8, std::string& out, std::wstring* error) {
    std::wstring wide;
    return Utf82Unicode(utf8, wide, error) && WideByte2Acsi(wide, out, error);
}

std::string Utf82Acsi(std::string_view utf8) { return WideByte2Acsi(Utf82Unicode(utf8)); }

bool Acsi2Utf8(std::string_view ansi, std::string& out, std::wstring* error) {
    std::wstring wide;
    return Acsi2WideByte(ansi, wide, error) && Unicode2Utf8(wide, out, error);
}

std::string Acsi2Utf8(std::string_view ansi) { return Unicode2Utf8(Acsi2WideByte(ansi)); }

std::wstring Unicode2Unicode(std::wstring_view wide) { return std::wstring(UpToZero(wide)); }

std::string WStrToUtf8(std::wstring_view wide) { return Unicode2Utf8(wide); }

std::wstring Utf8ToWStr(std::string_view utf8) { return Utf82Unicode(utf8); }

std::wstring Utf16LeBytesToWide(std::string_view bytes) {
    return platform::Utf16ToWide(bytes, platform::ByteOrder::LittleEndian);
}

std::string WideToUtf16LeBytes(std::wstring_view wide) {
    return platform::WideToUtf16(wide, platform::ByteOrder::LittleEndian);
}
