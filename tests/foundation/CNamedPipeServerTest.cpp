/*
 * Tests CNamedPipeServer, which turns a pipe name into a local socket path that clients reach
 * through ConnectLocalSocket with the path from GetPipePath. Once a client connects, WaitConnect
 * hands back the accepted descriptor, and Read, Peek and Write all work on that connection. Close
 * gives the name up so a new server can take it. Each test first creates a
 * proctest::PrivateRuntimeDir and keeps it for the whole test.
 */
#include "foundation/CNamedPipeServer.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>

#include "tests/support/ProcTestHelpers.h"

namespace {

const std::wstring kPipeName = L"\\\\.\\pipe\\TarvoTextVoiceConverter";

// Collects up to count bytes from fd and waits at most ten seconds for each chunk. It returns
// early with what it has when a wait runs out, the peer closes (recv returns 0) or recv fails, so
// a missing reply shows as a short string and the test does not hang.
std::string ReadExactly(int fd, size_t count) {
    std::string out;
    while (out.size() < count && WaitReadable(fd, 10000)) {
        char buf[256];
        // Asks only for what is still missing, so bytes beyond the expected count stay in the
        // socket.
        const ssize_t n = recv(fd, buf, std::min(sizeof(buf), count - out.size()), 0);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace

TEST(CNamedPipeServer, ServesOneClient) {
    proctest::PrivateRuntimeDir runtime;
    CNamedPipeServer server(kPipeName, 0, 0, 1, 4096, 4096, 0, nullptr);
    ASSERT_TRUE(server.IsValid()) << server.GetErrorText();
    EXPECT_EQ(server.GetConnectedHandle(), -1);
    EXPECT_EQ(server.WaitConnect(0), -1);  // nobody yet

    // The bare name and the "\\.\pipe\" form name the same pipe.
    const std::string path = CNamedPipeServer::GetPipePath(L"TarvoTextVoiceConverter");
    ASSERT_EQ(path, CNamedPipeServer::GetPipePath(kPipeName));
    CUniqueFd client = ConnectLocalSocket(path);
    ASSERT_TRUE(client.IsValid());
    const int connected = server.WaitConnect(10000);
    ASSERT_GE(connected, 0);
    EXPECT_EQ(server.GetHandle(), connected);
    EXPECT_EQ(server.WaitConnect(0), connected);  // stays connected

    ASSERT_TRUE(SendAll(client.Get(), "hello"));
    char buf[16] = {};
    ASSERT_TRUE(WaitReadable(server.GetHandle(), 10000));
    // Peeking shows the bytes and leaves them for the read.
    EXPECT_EQ(server.Peek(buf, sizeof(buf)), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // A short peek returns just the two bytes asked for, and all five still remain for the Read
    // below.
    EXPECT_EQ(server.Peek(buf, 2), 2);
    char got[16] = {};
    ASSERT_EQ(server.Read(got, sizeof(got), 10000), 5);
    EXPECT_EQ(std::string(got, 5), "hello");
    // The connection is still open, but with the five bytes consumed a peek now returns 0.
    EXPECT_EQ(server.Peek(buf, sizeof(buf)), 0);

    // The three writes must arrive as this one string, so Write adds nothing between lines and
    // passes the bytes on as given.
    const std::string lines = "progress:10\nstate:正在加载\nexit:\n";
    EXPECT_TRUE(server.Write("progress:10\n"));
    EXPECT_TRUE(server.Write("state:正在加载\n"));
    EXPECT_TRUE(server.Write("exit:\n"));
    EXPECT_EQ(ReadExactly(client.Get(), lines.size()), lines);

    // The client going away reads as the end.
    client.Reset();
    EXPECT_EQ(server.Read(got, sizeof(got), 10000), 0);
}

TEST(CNamedPipeServer, ReadWithoutDataTimesOutAndWriteNeedsAClient) {
    proctest::PrivateRuntimeDir runtime;
    CNamedPipeServer server(L"quiet");
    ASSERT_TRUE(server.IsValid());
    char buf[4];
    // With no client, a zero-timeout Read returns -1, Peek returns -1 and Write returns false, and
    // none of them block.
    EXPECT_EQ(server.Read(buf, sizeof(buf), 0), -1);
    EXPECT_EQ(server.Peek(buf, sizeof(buf)), -1);
    EXPECT_FALSE(server.Write("x"));

    CUniqueFd client = ConnectLocalSocket(CNamedPipeServer::GetPipePath(L"quiet"));
    ASSERT_GE(server.WaitConnect(10000), 0);
    // With a client connected but silent, a zero-timeout read still gives -1, unlike the 0 a
    // closed client gives.
    EXPECT_EQ(server.Read(buf, sizeof(buf), 0), -1);
}

TEST(CNamedPipeServer, ASecondServerOfTheSameNameIsRefusedAndCloseRemovesThePipe) {
    proctest::PrivateRuntimeDir runtime;
    CNamedPipeServer first(kPipeName);
    ASSERT_TRUE(first.IsValid());
    CNamedPipeServer second(kPipeName);
    // first already holds the name, so second is invalid, has a -1 handle and carries an error
    // text.
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(second.GetHandle(), -1);
    EXPECT_NE(second.GetErrorText(), "");
    EXPECT_EQ(second.WaitConnect(0), -1);

    first.Close();
    EXPECT_EQ(first.GetHandle(), -1);
    // After Close the path accepts no connections, and a third server can bind the same name.
    EXPECT_FALSE(ConnectLocalSocket(CNamedPipeServer::GetPipePath(kPipeName)).IsValid());
    CNamedPipeServer third(kPipeName);
    EXPECT_TRUE(third.IsValid());
}
