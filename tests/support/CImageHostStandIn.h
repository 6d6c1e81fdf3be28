#pragma once

#include <memory>
#include <string>

#include "tests/support/CStandInServer.h"

// A picture host on 127.0.0.1 for the image control: the pictures a test
// adds, plus fixed faults:
//   "/missing.html"  404 with an HTML page
//   "/garbage"       200 "image/png" with bytes that are no picture
//   "/huge.png"      200 with a 24 MB body, half again over the control's 16 MB limit
//   "/giant.png"     a valid small PNG whose header declares 40000 x 40000 pixels
// The server's own faults (stall, close) are set through Server(). Every
// request is recorded. Thread-safe as CStandInServer; the server must outlive it.
class CImageHostStandIn {
public:
    // Registers the fixed paths on the server.
    explicit CImageHostStandIn(CStandInServer& server);

    // Serves bytes at path ("/a.png") with the content type.
    void AddPicture(const std::string& path, std::string bytes, const std::string& contentType);
    // BaseUrl() + path.
    std::string Url(const std::string& path) const;
    std::wstring WideUrl(const std::string& path) const;
    CStandInServer& Server() { return m_server; }

    static constexpr size_t kHugeBytes = size_t(24) << 20;
    // A PNG whose header says 40000 x 40000 though it holds a few bytes.
    static std::string GiantPng();

private:
    void Serve(const std::string& path, std::shared_ptr<const std::string> body, const std::string& contentType);

    CStandInServer& m_server;
};
