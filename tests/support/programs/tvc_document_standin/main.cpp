// tvc_document_standin: the document converter's command line for tests that need documents but
// not LibreOffice (starting it costs seconds per conversion; the converter itself is tested on its
// own with LibreOffice).
//
//   tvc_document_standin CTxt2Word|CWord2Txt|CWord2Word SOURCE TARGET
//
// A "document" here is the Word format's magic bytes (OLE for .doc, ZIP for .docx), a marker
// line, and the text in UTF-8. Text sources are read as the converter reads them: a UTF-8,
// UTF-16LE or UTF-16BE byte-order mark names the encoding, unmarked text is UTF-8. Text results
// are UTF-8 with a byte-order mark, each line ended by a line feed, as LibreOffice writes them.
// An empty Word source is an empty document. Anything else is refused: exit code 1, as the
// converter refuses a broken document; 2 for a wrong command line.
// TVC_DOCUMENT_STANDIN_HOLD_SECONDS makes each conversion wait that long first, for tests that
// stop a conversion under way.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/win/ReadWholeFile.h"
#include "platform/win/UnicodeCodec.h"

namespace {

constexpr std::string_view kOleMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kMarker = "tvc stand-in document\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && std::string_view(text).substr(text.size() - suffix.size()) == suffix;
}

std::string Extension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

// The magic bytes of the Word format an extension names, or nothing.
std::string_view MagicOf(const std::string& path) {
    const std::string ext = Extension(path);
    if (ext == "doc")
        return kOleMagic;
    if (ext == "docx")
        return kZipMagic;
    return {};
}

// The text of a text source, in UTF-8, with CR LF and lone CR ends made line feeds.
std::string TextOf(const std::string& bytes) {
    std::string text;
    if (bytes.starts_with(kUtf8Bom))
        text = bytes.substr(kUtf8Bom.size());
    else if (bytes.starts_with("\xFF\xFE"))
        text = platform::WideToUtf8(
            platform::Utf16ToWide(std::string_view(bytes).substr(2), platform::ByteOrder::LittleEndian));
    else if (bytes.starts_with("\xFE\xFF"))
        text = platform::WideToUtf8(
            platform::Utf16ToWide(std::string_view(bytes).substr(2), platform::ByteOrder::BigEndian));
    else
        text = bytes;
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

int Refuse(const std::string& why) {
    std::fprintf(stderr, "tvc_document_standin: %s\n", why.c_str());
    return 1;
}

// The text of a stand-in document, or false when the source is none.
bool DocumentText(const std::string& source, const std::string& bytes, std::string& text) {
    const std::string_view magic = MagicOf(source);
    if (magic.empty())
        return false;
    if (bytes.empty()) {
        text.clear();
        return true;
    }
    const std::string head = std::string(magic) + std::string(kMarker);
    if (!bytes.starts_with(head))
        return false;
    text = bytes.substr(head.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tvc_document_standin CTxt2Word|CWord2Txt|CWord2Word SOURCE TARGET\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string source = argv[2];
    const std::string target = argv[3];
    if (mode != "CTxt2Word" && mode != "CWord2Txt" && mode != "CWord2Word")
        return 2;
    if (const char* hold = std::getenv("TVC_DOCUMENT_STANDIN_HOLD_SECONDS"))
        ::sleep(static_cast<unsigned>(std::atoi(hold)));
    std::string bytes;
    if (!ReadWholeFile(source, bytes))
        return Refuse("no source file " + source);

    std::string text;
    if (mode == "CTxt2Word")
        text = TextOf(bytes);
    else if (!DocumentText(source, bytes, text))
        return Refuse("not a document: " + source);

    std::string result;
    if (mode == "CWord2Txt") {
        if (!text.empty() && !EndsWith(text, "\n"))
            text += '\n';
        result = std::string(kUtf8Bom) + text;
    } else {
        const std::string_view magic = MagicOf(target);
        if (magic.empty())
            return Refuse("a Word target must end in .doc or .docx: " + target);
        result = std::string(magic) + std::string(kMarker) + text;
    }
    if (!Write(target, result))
        return Refuse("cannot write " + target);
    return 0;
}
