// build_3party: the document converter the program starts.
//
//   build_3party MODE SOURCE TARGET
//
// MODE is CTxt2Word (text to doc or docx, chosen by the target's extension),
// CWord2Txt (doc or docx to UTF-8 text with a byte-order mark) or CWord2Word.
// Exit code 0 only when TARGET exists and holds the complete result; 1 when
// the conversion failed, 2 for a wrong command line. The conversion is killed
// after BUILD_3PARTY_TIMEOUT_SECONDS (default 120) seconds.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/build_3party/CDocumentConverter.h"

namespace {

constexpr char kOffice[] = "/usr/bin/soffice";
constexpr int kDefaultTimeoutSeconds = 120;

int TimeoutMs() {
    const char* text = std::getenv("BUILD_3PARTY_TIMEOUT_SECONDS");
    if (!text || !*text)
        return kDefaultTimeoutSeconds * 1000;
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    if (*end != '\0' || !(seconds > 0) || seconds > 86400)
        return kDefaultTimeoutSeconds * 1000;
    return static_cast<int>(seconds * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: build_3party CTxt2Word|CWord2Txt|CWord2Word SOURCE TARGET\n");
        return 2;
    }
    using Kind = CDocumentConverter::Kind;
    const std::string mode = argv[1];
    Kind from;
    Kind to;
    if (mode == "CTxt2Word") {
        from = Kind::Text;
        to = Kind::Word;
    } else if (mode == "CWord2Txt") {
        from = Kind::Word;
        to = Kind::Text;
    } else if (mode == "CWord2Word") {
        from = Kind::Word;
        to = Kind::Word;
    } else {
        std::fprintf(stderr, "build_3party: unknown mode %s\n", mode.c_str());
        return 2;
    }
    CDocumentConverter::LeadOwnProcessGroup();
    CDocumentConverter::TakeStopSignals();
    CDocumentConverter converter(kOffice, TimeoutMs());
    if (!converter.Convert(from, argv[2], to, argv[3])) {
        std::fprintf(stderr, "build_3party: %s\n", converter.GetError().c_str());
        return 1;
    }
    return 0;
}
