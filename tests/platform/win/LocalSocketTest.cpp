/*
 * Checks the local-socket layer: how object names become file names, which per-user runtime folder
 * is chosen, and how a listener binds to a socket path, serves it, refuses a live one and removes
 * it. Socket paths come from RuntimeObjectPath, so each test either sets up a private runtime
 * folder or sets XDG_RUNTIME_DIR and TMPDIR itself. The listener test first leaves a stale socket
 * file by hand, so Listen meets one dead and one live socket.
 */
#include "platform/win/LocalSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "tests/support/ProcTestHelpers.h"

namespace {

// lstat rather than stat, so a socket file or a dangling link counts as present in its own right.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// The pipe prefix is dropped in either letter case, and other characters become their hex code
// between two percent signs. A percent sign is escaped too, so "a b" and "a%20%b" give different
// names. In "../x" the first dot and the slash are escaped while the second dot stays.
TEST(LocalSocket, EscapedNamesAreDistinctFileNames) {
    const struct {
        const wchar_t* name;
        const char* expected;
    } rows[] = {
        {L"\\\\.\\pipe\\TarvoTextVoiceConverter", "TarvoTextVoiceConverter"},
        {L"\\\\.\\PIPE\\Tarvo", "Tarvo"},
        {L"TarvoTextVoiceConverter", "TarvoTextVoiceConverter"},
        {L"MUTEX_Tarvo-1.2", "MUTEX_Tarvo-1.2"},
        {L"a b", "a%20%b"},
        {L"a%20%b", "a%25%20%25%b"},
        {L"../x", "%2E%.%2F%x"},
        {L"\u4E2D", "%4E2D%"},
        {L"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(EscapeObjectName(row.name), row.expected);
    }
}

TEST(LocalSocket, RuntimeFolderIsPrivateToTheUser) {
    CTempFolder base;
    const std::string tmp = base.Path() + "/tmp";
    const std::string fallback = tmp + "/tvc-runtime-" + std::to_string(geteuid());
    const std::string open = base.Path() + "/open";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // chmod after mkdir, because the umask can clear bits that mkdir is asked for.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    CScopedEnv tmpdir("TMPDIR", tmp);
    const struct {
        std::string xdg;
        std::string expected;
    } rows[] = {
        {base.Path(), base.Path()},  // mkdtemp made it 0700
        {open, fallback},            // others may write there
        {"relative/dir", fallback},
        {base.Path() + "/missing", fallback},
    };
    // Only an absolute, existing folder that others cannot write is taken. Otherwise the fallback
    // under TMPDIR, named with the effective user id, is created and returned.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xdg);
        CScopedEnv xdg("XDG_RUNTIME_DIR", row.xdg);
        EXPECT_EQ(GetUserRuntimeFolder(), row.expected);
    }
    struct stat st {};
    // The rows above created the fallback, and it must be 0700.
    ASSERT_EQ(stat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A fallback folder that someone opened up is refused, not used.
    ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
    // The XDG folder is refused and the fallback is now open to others, so no folder is left: the
    // result is empty with a message, and path building also gives an empty string.
    CScopedEnv xdg("XDG_RUNTIME_DIR", open);
    std::string error;
    EXPECT_EQ(GetUserRuntimeFolder(&error), "");
    EXPECT_NE(error, "");
    EXPECT_EQ(RuntimeObjectPath("pipe", L"x"), "");
}

TEST(LocalSocket, ListenerReplacesADeadSocketButNotALiveOne) {
    proctest::PrivateRuntimeDir runtime;
    const std::string path = RuntimeObjectPath("pipe", L"listen-test");
    ASSERT_FALSE(path.empty());
    {
        // A socket file whose listener is gone.
        CUniqueFd dead(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // addr{} zeroes sun_path, so copying the path without a terminator still ends the name.
        // Binding creates the file, and closing dead at the end of the scope leaves it with no
        // listener.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, path.size());
        ASSERT_EQ(bind(dead.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    }
    ASSERT_TRUE(Exists(path));

    CLocalListener first;
    int error = 0;
    // The first listener takes over the stale file. The second sees a live socket and fails with
    // EADDRINUSE, and the first still serves a client.
    ASSERT_TRUE(first.Listen(path, 1, &error)) << error;
    CLocalListener second;
    EXPECT_FALSE(second.Listen(path, 1, &error));
    EXPECT_EQ(error, EADDRINUSE);
    EXPECT_TRUE(first.IsListening());

    CUniqueFd client = ConnectLocalSocket(path);
    ASSERT_TRUE(client.IsValid());
    CUniqueFd served = first.Accept(10000);
    ASSERT_TRUE(served.IsValid());
    EXPECT_TRUE(SendAll(client.Get(), "x"));
    EXPECT_TRUE(WaitReadable(served.Get(), 10000));

    // Close removes the socket file, so later connects fail.
    first.Close();
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(ConnectLocalSocket(path).IsValid());
}

TEST(LocalSocket, AcceptWithoutClientTimesOut) {
    proctest::PrivateRuntimeDir runtime;
    CLocalListener listener;
    ASSERT_TRUE(listener.Listen(RuntimeObjectPath("pipe", L"idle"), 1));
    // A zero time-out returns at once with an invalid descriptor when no client is waiting.
    EXPECT_FALSE(listener.Accept(0).IsValid());
}
