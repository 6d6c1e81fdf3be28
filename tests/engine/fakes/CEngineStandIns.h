#pragma once

#include <memory>

#include "tests/support/CAppServerStandIn.h"
#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/CBaiduTtsStandIn.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CWebServiceStandIn.h"

// The maker's application server and web service on one local server, with two speech account
// sets, a Baidu account and a catalogue of three voices (小云, 小刚, 艾琪 under "通用"), and the
// Baidu OAuth and text-to-audio services that accept that Baidu account, installed as the
// process's service settings. Start fails the calling test when the server cannot start.
class CEngineStandIns {
public:
    CEngineStandIns();
    CEngineStandIns(const CEngineStandIns&) = delete;
    CEngineStandIns& operator=(const CEngineStandIns&) = delete;

    bool IsRunning() const { return m_server != nullptr; }
    CStandInServer& Server() { return *m_server; }
    CAppServerStandIn& AppServer() { return *m_app; }
    CWebServiceStandIn& WebService() { return *m_web; }
    CBaiduTtsStandIn& BaiduTts() { return *m_tts; }

private:
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CAppServerStandIn> m_app;
    std::unique_ptr<CWebServiceStandIn> m_web;
    std::unique_ptr<CBaiduOAuthStandIn> m_oauth;
    std::unique_ptr<CBaiduTtsStandIn> m_tts;
};
