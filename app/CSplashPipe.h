#pragma once

#include <string>

#include "foundation/CChildProcess.h"
#include "foundation/CNamedPipeServer.h"
#include "ui/main/bars/ISplashChannel.h"

// The program's side of the splash program shown while it starts: starts
// "ZirnSetupLoading" from the program folder, serves the pipe it connects to
// and writes it the progress, state and exit lines.
//
// Wire: the client writes the five bytes "hello" once; the program then writes
// whole lines, each ended by one line feed: "progress:<0..100>", "state:<UTF-8
// text>", "exit:". Nothing is read after the greeting.
//
// The splash process dies with the program (the kernel's parent-death signal,
// set when it is started) and is killed by Close at the latest. Sends that
// nobody reads fail silently; writes never raise SIGPIPE.
//
// UI thread only: the splash process must be started by a thread that outlives
// it. One process-wide instance serves the program (Instance); tests make their
// own with shorter waits, a private pipe name and a stand-in program.
class CSplashPipe : public ISplashChannel {
public:
    static constexpr const wchar_t* kPipeName = L"\\\\.\\pipe\\TarvoTextVoiceConverter";
    static constexpr const wchar_t* kProgramName = L"ZirnSetupLoading";
    static constexpr int kHandshakeWaitMs = 5000;
    static constexpr int kPollMs = 100;
    static constexpr int kExitWaitMs = 3000;

    struct Options {
        std::wstring pipeName = kPipeName;
        // Full path of the splash program; empty: kProgramName in the program folder.
        std::wstring program;
        int handshakeWaitMs = kHandshakeWaitMs;
        int exitWaitMs = kExitWaitMs;
    };

    // The process-wide instance, made (and its pipe opened) on first use.
    static CSplashPipe* Instance();

    // Opens the pipe; a pipe that cannot be made leaves every send failing silently.
    explicit CSplashPipe(Options options);
    CSplashPipe();
    CSplashPipe(const CSplashPipe&) = delete;
    CSplashPipe& operator=(const CSplashPipe&) = delete;
    ~CSplashPipe() override;

    // Starts the splash program with the resource folder (relative names are
    // taken from the program folder by the splash program) and waits for its
    // greeting: at most handshakeWaitMs, less when the program ends first. A
    // program that does not greet in time is killed. The start's result:
    // CChildProcess::kStarted, or its negative code when nothing started.
    int Start(const std::wstring& resourceFolder);

    // "progress:<percent>" with the percent clamped to 0..100.
    void SendProgress(int percent) override;
    // "state:<text>", the text sent as it is but for line breaks, which become blanks.
    void SendState(const std::string& utf8Text) override;
    // "exit:", then waits up to exitWaitMs for the splash program to end, then Close.
    void Exit() override;
    // Kills the splash program if it still runs.
    void Close();

    // Whether the splash process has ended, with its exit code
    // (CChildProcess::kTerminatedExitCode when Close or a missed greeting ended it).
    // True, code untouched, when none was started.
    bool HasSplashEnded(int& exitCode);
    pid_t GetSplashPid() const { return m_process.GetPid(); }
    bool IsPipeValid() const { return m_pipe.IsValid(); }

private:
    // Waits for the greeting as Start describes.
    void WaitForHello();
    void Send(const std::string& line);

    Options m_options;
    CChildProcess m_process;
    CNamedPipeServer m_pipe;
};
