#pragma once

#include <map>
#include <string>
#include <string_view>

// Percent-encoding of request URLs, query strings and signature texts. Every
// function works on narrow UTF-8 bytes, keeps no state and is thread-safe.
// "URL mode" keeps the characters that structure a URL (/ : ? & =) and
// existing %XX escapes.

// Blank -> "%20", '+' -> "%2B"; letters, digits and . _ - * kept; every other
// byte -> "%XX" (upper-case hex).
std::string UrlEncode(std::string_view text, bool urlMode);

// Resolves %XX escapes except those of letters, digits and
// ! $ & ' ( ) * , - . / : ; = ? @ _ (kept as written); '+' -> blank.
std::string UrlDecode(std::string_view text);

// UrlDecode, then, when the result is not UTF-8 by IsUtf8, a conversion
// from CP936 to UTF-8.
std::string UrlDecodeToUtf8(std::string_view text);

// One canonical form of a URL that keeps its meaning: existing escapes stay
// (hex digits upper-cased), a literal '+' (a form-encoded blank) and a blank
// become "%20", and only bytes outside the kept set are escaped. Raw bytes
// that are not UTF-8 are taken as CP936 and converted to UTF-8 first.
std::string NormalizeUrl(std::string_view url, bool urlMode);

// key=value pairs in key (byte) order joined by '&'; with `encode` keys and
// values go through UrlEncode outside URL mode.
std::string BuildQueryString(const std::map<std::string, std::string>& params, bool encode);
// url + "?" + BuildQueryString.
std::string BuildUrlWithQuery(std::string_view url, const std::map<std::string, std::string>& params, bool encode);

// Form encoding: blank -> '+', letters, digits and . _ - ~ kept, the rest
// (including '*' and '+') -> "%XX".
std::string FormUrlEncode(std::string_view text, bool urlMode);

// RFC 3986 encoding for signatures: FormUrlEncode (when `encode`), then
// '+' -> "%20", '*' -> "%2A", "%7E" -> '~'.
std::string Rfc3986Encode(std::string_view text, bool encode, bool urlMode);

// True when the bytes are well-formed UTF-8 sequences (of up to four bytes,
// leads C0-F4) and at least one byte is not ASCII.
bool IsUtf8(std::string_view text);
