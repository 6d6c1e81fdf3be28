/*
 * Builds the test authority by running the openssl program in a temporary folder: a self-signed
 * CA, a server key and request, a server certificate that CA signs with the extensions from
 * server.ext, then a second unrelated CA. A failed folder or any failed openssl step leaves Ok()
 * false, with the reason in Error().
 */
#include "tests/support/CTestCa.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/CTempFolder.h"

extern char** environ;

namespace {

// Runs openssl with the arguments, its output going to logPath; true when it exits with 0.
bool RunOpenSsl(const std::vector<std::string>& args, const std::string& logPath) {
    // argv points into the strings of all, so all must outlive posix_spawnp; the list ends with a
    // null pointer as exec requires.
    std::vector<std::string> all{"openssl"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Standard input reads /dev/null so openssl never waits on a prompt, and standard error is
    // duplicated onto the log descriptor.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure counts as a failed run.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const CTestCa& CTestCa::Get() {
    // A function-local static is initialised once even when several threads call Get together, so
    // openssl runs once per process.
    static CTestCa ca;
    return ca;
}

CTestCa::CTestCa() {
    if (m_folder.Path().empty()) {
        m_error = "mkdtemp failed";
        return;
    }
    m_ok = Make();
}

bool CTestCa::Make() {
    const std::string f = m_folder.Path() + "/";
    const std::string log = f + "openssl.log";
    m_caFile = f + "ca.pem";
    m_serverCert = f + "server.pem";
    m_serverKey = f + "server.key";
    m_otherCaFile = f + "other-ca.pem";
    {
        // The inner block closes the stream so the extension file is complete before openssl reads
        // it.
        std::ofstream ext(f + "server.ext");
        ext << "basicConstraints=CA:FALSE\n"
               "keyUsage=digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n"
               "subjectAltName=IP:127.0.0.1\n";
    }
    const std::vector<std::string> ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    auto makeCa = [&](const std::string& key, const std::string& cert, const std::string& name) {
        std::vector<std::string> args{"req", "-x509"};
        args.insert(args.end(), ecKey.begin(), ecKey.end());
        args.insert(args.end(),
                    {"-keyout", key, "-out", cert, "-days", "3", "-subj", "/CN=" + name, "-addext",
                     "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        return RunOpenSsl(args, log);
    };
    std::vector<std::string> csr{"req"};
    csr.insert(csr.end(), ecKey.begin(), ecKey.end());
    csr.insert(csr.end(), {"-keyout", m_serverKey, "-out", f + "server.csr", "-subj", "/CN=127.0.0.1"});
    // Each step needs the files of the one before it, and && stops at the first failure, so the
    // log then ends with the failing step's output.
    bool ok = makeCa(f + "ca.key", m_caFile, "Stand-in Test CA") && RunOpenSsl(csr, log) &&
              RunOpenSsl({"x509", "-req", "-in", f + "server.csr", "-CA", m_caFile, "-CAkey", f + "ca.key",
                          "-CAcreateserial", "-out", m_serverCert, "-days", "3", "-extfile", f + "server.ext"},
                         log) &&
              makeCa(f + "other-ca.key", m_otherCaFile, "Unrelated Test CA");
    if (!ok) {
        m_error = "openssl failed: " + ReadFileBytes(log);
    }
    return ok;
}
