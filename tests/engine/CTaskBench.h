#pragma once

#include <memory>
#include <string>

#include "engine/CConvertSettings.h"
#include "engine/CErrorLog.h"
#include "engine/CLockedTaskList.h"
#include "engine/CSpeechScript.h"
#include "engine/CTaskPool.h"
#include "engine/CTaskEnvironment.h"
#include "tests/engine/CFakeEngineContext.h"
#include "tests/engine/CRecordingMainWindow.h"
#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/CBaiduTtsStandIn.h"
#include "tests/support/CFlashRecognizerStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTranslateStandIn.h"

// Everything the engine's tasks meet, for one test: a private data folder (XDG_DATA_HOME), the
// program folder of the media programs, the stand-ins of every service a task reaches (synthesis
// gateway, Baidu OAuth and text-to-audio, flash recognition, translation) behind a fake engine
// context, the error log, the speech script, both job lists and a recording main window on the
// test thread. Test thread only.
class CTaskBench {
public:
    static constexpr const char* kTranslateAppId = "20240101000001";
    static constexpr const char* kTranslateKey = "translate-test-key";

    CTaskBench();
    ~CTaskBench();
    // False (with the reason) when a stand-in did not start.
    bool Start(std::string* error);

    // A pool whose idle notices wake the test thread's loop (whatever becomes of the main window).
    std::unique_ptr<CTaskPool> NewPool() const;

    // The environment a task is queued with: the recording window, the fake context, the error
    // log, outputs into Path("out") (outputType 1, doneCreatDir 0), no player.
    CTaskEnvironment Environment() const;
    // A text run's settings with the output folder Path("out").
    CConvertSettings Settings(int mode) const;

    std::string Path(const std::string& name) const { return m_dir.File(name); }
    std::wstring WPath(const std::string& name) const;
    // Writes an input file below Path("in").
    std::wstring WriteInput(const std::string& name, const std::string& bytes) const;
    // A 16 kHz mono WAV tone of seconds below Path("in").
    std::wstring WriteToneInput(const std::string& name, double seconds) const;
    // One role with the text as the whole speech script, prepared; output mp3 into Path("out").
    void SetScript(const std::wstring& text);
    // The error log's bytes.
    std::string ErrorLogBytes() const;

    CTempFolder m_dir;
    CScopedEnv m_dataHome{"XDG_DATA_HOME", std::nullopt};
    std::unique_ptr<CSynthesisGatewayStandIn> m_gateway;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CBaiduOAuthStandIn> m_oauth;
    std::unique_ptr<CBaiduTtsStandIn> m_tts;
    std::unique_ptr<CFlashRecognizerStandIn> m_recognizer;
    std::unique_ptr<CTranslateStandIn> m_translator;
    mutable CFakeEngineContext m_context;
    std::unique_ptr<CErrorLog> m_errorLog;
    std::unique_ptr<CSpeechScript> m_script;
    CMediaTextJobList m_mediaJobs;
    CLongTextJobList m_longJobs;
    CRecordingMainWindow m_window;

private:
    HWND m_notifyWindow = nullptr;  // the pools' notify window: its notices end a loop's wait
};
