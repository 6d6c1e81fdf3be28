#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Deciding the encoding of a text file and turning its bytes into wide text.
// A byte-order mark decides; without one the file is UTF-8 when its bytes pass
// IsUtf8Text, else it is taken as the ANSI code page, read as GB18030 (CP936's
// superset: every CP936 text reads the same, four-byte characters too). All functions are
// free of shared state and safe on any thread; none touches the process locale.
//
// Only regular files are read (a FIFO never blocks the open, a device such as
// /dev/zero is refused), and no text document larger than kMaxTextFileBytes is
// read: such files count as files that cannot be opened.
//
// The forms that take a stop read, check and decode a document in slices of
// about a megabyte and ask the stop before each, so that a stop ends the load
// of the largest document within milliseconds; a stopped load counts as a file
// that could not be read, with the reason "stopped while reading".

// Largest text document read, in bytes (64 MB; far above the long-text limit).
constexpr uint64_t kMaxTextFileBytes = 64ull * 1024 * 1024;

// Encoding codes.
constexpr int kTextEncodingUnopenable = -1;  // the file cannot be opened
constexpr int kTextEncodingAnsi = 0;         // the ANSI code page (read as GB18030), no mark
constexpr int kTextEncodingUtf8Bom = 1;      // EF BB BF
constexpr int kTextEncodingUtf8 = 2;         // no mark; also pure ASCII and empty files
constexpr int kTextEncodingUtf16Le = 3;      // FF FE
constexpr int kTextEncodingUtf16Be = 4;      // FE FF

// Asked between slices of a long read; true stops it. May be empty.
using TextReadStop = std::function<bool()>;

// The encoding code of the file.
int GetTextFileEncoding(const std::wstring& path);
// From the first three bytes only: -1, 0 (no mark), 1, 3 or 4.
int DetectBom(const std::wstring& path);
// Whether the whole file passes IsUtf8Text; false when it cannot be read.
bool IsUtf8File(const std::wstring& path);
// Whether the bytes are acceptable UTF-8: sequences of one to four bytes with
// lead bytes up to F4. A sequence cut off by the end of the bytes is accepted,
// so a file cut in the middle of a character still counts as UTF-8.
bool IsUtf8Text(const char* bytes, size_t length);
// Length of the encoding's byte-order mark: 3 for code 1, 2 for codes 3 and 4, else 0.
int GetBomSize(int encoding);

// Replaces output with the text of the file bytes (mark included, count bytes
// long) in the given encoding. Codes 0 to 2 stop at the first zero byte, codes
// 3 and 4 at the first zero unit; surrogate pairs become one character. A count
// of 0 or an unknown code leaves output untouched.
void TextBytesToWide(int encoding, uint64_t count, const char* bytes, std::wstring& output);

// TextBytesToWide in slices of about sliceBytes that never cut a character, asking stop
// before each (stop may be empty): the same text as decoding the bytes whole. False, with
// output untouched, when stopped. The loads use slices of kTextSliceBytes.
constexpr size_t kTextSliceBytes = 1 << 20;
bool TextBytesToWideInSlices(int encoding, std::string_view bytes, size_t sliceBytes, std::wstring& output,
                             const TextReadStop& stop);

// Swaps the two bytes of every unit up to the first zero unit, in place.
void SwapUtf16Bytes(std::u16string& text);

// Reads a whole text file in its own encoding into text. Returns the encoding
// code, or -1 (text untouched) when the file cannot be read; the second form
// also says why in reason (emptied on success).
int ReadTextFileWide(const std::wstring& path, std::wstring& text);
int ReadTextFileWide(const std::wstring& path, std::wstring& text, std::wstring& reason);
int ReadTextFileWide(const std::wstring& path, std::wstring& text, std::wstring& reason, const TextReadStop& stop);

// The bytes of a regular text file of at most kMaxTextFileBytes. False with
// the reason (cannot open, not a regular file, larger than 64 MB, read error)
// and bytes untouched otherwise.
bool ReadTextFileBytes(const std::wstring& path, std::string& bytes, std::wstring& reason);
bool ReadTextFileBytes(const std::wstring& path, std::string& bytes, std::wstring& reason, const TextReadStop& stop);
