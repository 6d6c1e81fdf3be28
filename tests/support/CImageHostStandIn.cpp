/*
 * Serves fixed and test-added pictures from the shared CStandInServer. The constructor routes the
 * fault paths, while AddPicture and the huge body go through Serve, which routes a handler holding
 * a shared body. GiantPng assembles a minimal PNG by hand from big-endian fields and CRC-checked
 * chunks.
 */
#include "tests/support/CImageHostStandIn.h"

#include <cstdint>
#include <memory>

namespace {

// Bitwise reflected CRC-32, as PNG chunks use. 0u - (crc & 1u) is all ones when the low bit is
// set, so the polynomial is XORed in only then.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first: 40000 is written as 00 00 9C 40.
void PutBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// The length field counts the data only, while the CRC covers the four type bytes plus the data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBe32(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBe32(out, Crc32(typed));
}

// One huge body for every host of the process: filling and copying it is slow under the
// sanitizers, and each test makes a host.
std::shared_ptr<const std::string> HugeBody() {
    // Built once on first use and shared by every host; each route keeps it alive through its own
    // shared_ptr.
    static const auto body = std::make_shared<const std::string>(CImageHostStandIn::kHugeBytes, '\x5A');
    return body;
}

}  // namespace

std::string CImageHostStandIn::GiantPng() {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBe32(header, 40000);
    PutBe32(header, 40000);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));  // an empty zlib stream
    PutChunk(png, "IEND", "");
    return png;
}

CImageHostStandIn::CImageHostStandIn(CStandInServer& server) : m_server(server) {
    m_server.Route("/missing.html", [](CStandInRequest&) {
        return CStandInResponse{404, "text/html; charset=utf-8",
                                "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>"};
    });
    AddPicture("/garbage", "\x89PNG but then nothing that decodes, only words and more words", "image/png");
    Serve("/huge.png", HugeBody(), "image/png");
    AddPicture("/giant.png", GiantPng(), "image/png");
}

void CImageHostStandIn::AddPicture(const std::string& path, std::string bytes, const std::string& contentType) {
    Serve(path, std::make_shared<const std::string>(std::move(bytes)), contentType);
}

// The lambda holds its own shared_ptr and content type, so the body outlives the caller's copy.
void CImageHostStandIn::Serve(const std::string& path, std::shared_ptr<const std::string> body,
                              const std::string& contentType) {
    m_server.Route(path, [body, contentType](CStandInRequest&) { return CStandInResponse{200, contentType, *body}; });
}

std::string CImageHostStandIn::Url(const std::string& path) const { return m_server.BaseUrl() + path; }

std::wstring CImageHostStandIn::WideUrl(const std::string& path) const {
    const std::string url = Url(path);
    return std::wstring(url.begin(), url.end());  // ASCII
}
