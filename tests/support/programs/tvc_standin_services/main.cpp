// Serves every stand-in of the services the program talks to on loopback (the maker's
// application server with its account side, the web service's voice catalogue, the log server,
// the speech vendor's token host, synthesis gateway and flash recognition, the long-text
// service) and writes a "service.ini" that points the program at them. Voices are test tones,
// transcripts canned text; the account's web pages are plain boxes with a close control.
//
//   tvc_standin_services <service.ini to write>
//
// Prints "ready" on standard output once the file is written, then serves until standard input
// closes or the process gets SIGINT or SIGTERM.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "tests/support/CAppAccountStandIn.h"
#include "tests/support/CAppServerStandIn.h"
#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/CBaiduTtsStandIn.h"
#include "tests/support/CFlashRecognizerStandIn.h"
#include "tests/support/CLogServerStandIn.h"
#include "tests/support/CPageServerStandIn.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTokenHostStandIn.h"
#include "tests/support/CWebServiceStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

const std::string kReportKey = "stand-in-report-key";

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <service.ini to write>\n", argv[0]);
        return 2;
    }
    std::string error;
    std::unique_ptr<CStandInServer> server = CStandInServer::Start(StandInScheme::Http, &error);
    std::unique_ptr<CSynthesisGatewayStandIn> gateway = CSynthesisGatewayStandIn::Start(&error);
    if (!server || !gateway) {
        std::fprintf(stderr, "stand-in services: %s\n", error.c_str());
        return 1;
    }
    const CStandInAliAccount trial{"id-trial", "secret-trial", "app-trial", "en-trial"};
    const CStandInAliAccount commercial{"id-commercial", "secret-commercial", "app-commercial", "en-commercial"};
    CAppServerStandIn app(*server, kTestAppServerKey);
    app.SetAccounts(trial, commercial);
    app.SetBaiduAccount("baidu-app", "baidu-secret", "baidu-api-key");
    CAppAccountStandIn account(*server, kTestAppServerKey, kTestWebServiceKey);
    account.SetConfig({{"latest_version", "303"}, {"statistics_switch", "0"}, {"account_switch", "0"}});
    // The account's web pages (sign-in, registration, user centre, about, feedback) in place of
    // the account side's bare ones, each with a close control: the web dialog hides its caption
    // once a page has loaded, so the page is the only way out. Their signatures are still checked.
    CPageServerStandIn pages(*server);
    pages.SetRequestCheck([](CStandInRequest& request) {
        return CAppAccountStandIn::CheckSign(
            request, request.path == CAppAccountStandIn::kFeedbackPath ? kTestWebServiceKey : kTestAppServerKey);
    });
    pages.ServeAccountPages();
    CLogServerStandIn log(*server, kReportKey);
    CWebServiceStandIn web(*server, kTestWebServiceKey);
    // The picker opens on "全部": the try-out lists its voices there, under "热门" and "通用",
    // and by gender (facet types, group 2) so that both gender boxes filter.
    web.SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"全部"},{"vc_id":2,"vc_group":1,"voice_name":"热门"},
        {"vc_id":3,"vc_group":1,"voice_name":"通用"},{"vc_id":4,"vc_group":2,"voice_name":"男声"},
        {"vc_id":5,"vc_group":2,"voice_name":"女声"}])J");
    const char* const xiaoyun = R"J({"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","acoustic":"中文"})J";
    const char* const xiaogang = R"J({"ah_id":12,"g_id":"430","anchor_name":"小刚(xiaogang)","acoustic":"中文"})J";
    const char* const aiqi = R"J({"ah_id":13,"g_id":"430","anchor_name":"艾琪(aiqi)","acoustic":"中文"})J";
    const char* const orvane = R"J({"ah_id":14,"g_id":"430","anchor_name":"Orvane小云(xiaoyun)","acoustic":"中文"})J";
    const auto list = [](std::initializer_list<const char*> voices) {
        std::string json = "[";
        for (const char* v : voices)
            json += (json.size() > 1 ? "," : "") + std::string(v);
        return json + "]";
    };
    web.SetVoices(1, list({xiaoyun, xiaogang, aiqi, orvane}));
    web.SetVoices(2, list({xiaoyun, xiaogang}));
    web.SetVoices(3, list({xiaoyun, xiaogang, aiqi, orvane}));
    web.SetVoices(4, list({xiaogang}));
    web.SetVoices(5, list({xiaoyun, aiqi, orvane}));
    CBaiduOAuthStandIn oauth(*server);
    oauth.AddAccount("baidu-api-key", "baidu-secret");
    CBaiduTtsStandIn tts(*server, oauth);
    CTokenHostStandIn host(*server);
    CFlashRecognizerStandIn recognizer(*server);
    for (const CStandInAliAccount& a : {trial, commercial}) {
        host.AddAccount(a.accessKeyId, a.accessKeySecret);
        recognizer.AddAppKey(a.appkey, a.accessKeyId);
        recognizer.AddAppKey(a.enAppkey, a.accessKeyId);
    }
    recognizer.SetTokenOwner([&host](const std::string& token) { return host.OwnerOf(token); });

    const std::string base = server->BaseUrl() + "/";
    std::ofstream ini(argv[1], std::ios::trunc);
    ini << "[AppServer]\nBaseUrl=" << base << "\nKey=" << kTestAppServerKey << "\n"
        << "[WebService]\nBaseUrl=" << base << "\nKey=" << kTestWebServiceKey << "\n"
        << "[SpeechVendor]\nTokenUrl=" << base << "\nSynthesisUrl=" << gateway->Url()
        << "\nRecognitionUrl=" << server->BaseUrl() << CFlashRecognizerStandIn::kPath << "\n"
        << "[Baidu]\nOAuthUrl=" << oauth.Url() << "\nTtsUrl=" << tts.Url() << "\n"
        << "[Log]\nBaseUrl=" << base << "\nReportKey=" << kReportKey << "\n"
        << "[Account]\nManagementUrl=" << base << "\nProductPageUrl=" << base << "\nFeedbackUrl=" << base << "\n";
    ini.close();
    if (!ini) {
        std::fprintf(stderr, "stand-in services: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    ::signal(SIGINT, OnSignal);
    ::signal(SIGTERM, OnSignal);
    ::signal(SIGPIPE, SIG_IGN);
    while (!g_stop) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 200) > 0) {
            char byte;
            if (::read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
    }
    return 0;
}
