#pragma once

#include <string>

#include "tests/support/CTempFolder.h"

// A certificate authority made at test time with the openssl program, once per test process,
// in a private temporary folder that is removed at exit. Its server certificate names
// 127.0.0.1 (IP) only, so a client that reaches the server as "localhost" must fail the
// host-name check. Thread-safe.
class CTestCa {
public:
    // The process-wide authority; Ok() is false when the openssl program failed.
    static const CTestCa& Get();

    bool Ok() const { return m_ok; }
    // What went wrong, with the openssl program's output.
    const std::string& Error() const { return m_error; }
    const std::string& CaFile() const { return m_caFile; }
    const std::string& ServerCertFile() const { return m_serverCert; }
    const std::string& ServerKeyFile() const { return m_serverKey; }
    // A second authority that signed nothing the stand-ins present.
    const std::string& OtherCaFile() const { return m_otherCaFile; }

    CTestCa(const CTestCa&) = delete;
    CTestCa& operator=(const CTestCa&) = delete;

private:
    CTestCa();
    bool Make();

    CTempFolder m_folder;  // removed with everything in it at exit
    std::string m_caFile;
    std::string m_serverCert;
    std::string m_serverKey;
    std::string m_otherCaFile;
    std::string m_error;
    bool m_ok = false;
};
