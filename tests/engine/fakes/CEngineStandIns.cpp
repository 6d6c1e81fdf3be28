#include "tests/engine/fakes/CEngineStandIns.h"

#include <gtest/gtest.h>

#include <string>

#include "net/CServiceSettings.h"
#include "tests/support/StandInSettings.h"

CEngineStandIns::CEngineStandIns() {
    std::string error;
    m_server = CStandInServer::Start(StandInScheme::Http, &error);
    if (!m_server) {
        ADD_FAILURE() << "stand-in server: " << error;
        return;
    }
    m_app = std::make_unique<CAppServerStandIn>(*m_server, kTestAppServerKey);
    m_app->SetAccounts({"id-trial", "secret-trial", "app-trial", "en-trial"},
                       {"id-commercial", "secret-commercial", "app-commercial", "en-commercial"});
    m_app->SetBaiduAccount("baidu-app", "baidu-secret", "baidu-api-key");
    m_web = std::make_unique<CWebServiceStandIn>(*m_server, kTestWebServiceKey);
    m_web->SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"通用"}])J");
    m_web->SetVoices(1, R"J([
        {"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","acoustic":"中文"},
        {"ah_id":12,"g_id":"430","anchor_name":"小刚(xiaogang)","acoustic":"中文"},
        {"ah_id":13,"g_id":"430","anchor_name":"艾琪(aiqi)","acoustic":"中文"}])J");

    m_oauth = std::make_unique<CBaiduOAuthStandIn>(*m_server);
    m_oauth->AddAccount("baidu-api-key", "baidu-secret");
    m_tts = std::make_unique<CBaiduTtsStandIn>(*m_server, *m_oauth);

    // Only the service addresses and keys are overridden on the short-bound settings. The app
    // server and web service share the base address, with a trailing slash.
    CServiceSettings settings = ShortBoundSettings();
    settings.baiduOAuthUrl = m_oauth->Url();
    settings.baiduTtsUrl = m_tts->Url();
    settings.appServerUrl = m_server->BaseUrl() + "/";
    settings.appServerKey = kTestAppServerKey;
    settings.webServiceUrl = m_server->BaseUrl() + "/";
    settings.webServiceKey = kTestWebServiceKey;
    CServiceSettings::Replace(settings);
}
