#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/LocalSocket.h"

// The server end of a named pipe: a Unix domain socket in the user's runtime
// folder whose file name is derived from the pipe name ("\\.\pipe\X" and "X"
// name the same pipe). One client at a time is served; its connection is the
// pipe's handle once WaitConnect has seen it arrive.
//
// Byte stream only: the open mode, pipe mode, buffer sizes, default time-out
// and security attributes of the desktop call are accepted and not used (the
// socket file is private to the user by its folder). Single-threaded.
class CNamedPipeServer {
public:
    CNamedPipeServer(const std::wstring& name, uint32_t openMode = 0, uint32_t pipeMode = 0, uint32_t maxInstances = 1,
                     uint32_t outBufferSize = 0, uint32_t inBufferSize = 0, uint32_t defaultTimeoutMs = 0,
                     const void* securityAttributes = nullptr);
    CNamedPipeServer(const CNamedPipeServer&) = delete;
    CNamedPipeServer& operator=(const CNamedPipeServer&) = delete;
    ~CNamedPipeServer();

    // The socket path a pipe name stands for; empty when there is no runtime folder.
    static std::string GetPipePath(std::wstring_view name);

    // The connected client, else the listening socket; -1 when the pipe could not be made.
    int GetHandle() const;
    // The connected client, or -1.
    int GetConnectedHandle() const { return m_client.Get(); }
    bool IsValid() const { return m_listener.IsListening(); }
    // Why the pipe could not be made.
    const std::string& GetErrorText() const { return m_error; }

    // Closes the client and the pipe; the socket file goes with it.
    void Close();

    // Waits up to milliseconds for a client when none is connected yet; the
    // connected handle, -1 when nobody came.
    int WaitConnect(unsigned int milliseconds);

    // Reads what the client sent, waiting up to timeoutMs for the first byte.
    // The byte count; 0 when the client closed; -1 on time-out or failure.
    int Read(char* buffer, size_t size, unsigned int timeoutMs);
    // Copies what is waiting without taking it (does not wait); -1 on failure.
    int Peek(char* buffer, size_t size);
    // Sends everything; false when no client is connected or it went away.
    bool Write(std::string_view data);

private:
    CLocalListener m_listener;
    CUniqueFd m_client;
    std::string m_error;
};
