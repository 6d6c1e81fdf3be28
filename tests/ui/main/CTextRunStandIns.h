#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "foundation/SystemActions.h"
#include "media/MediaRunners.h"
#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTokenHostStandIn.h"

// What a text run from the main window reaches besides the maker's services: the token host and
// the synthesis gateway as stand-ins (installed as the service settings, with bounds short
// enough for a test), a catalogue that holds the layout's voice "Orvane小云", the project's
// media programs from the test programs' folder, an ALSA default device that is a file, an
// output folder "out" in the home folder, a network that is up and a folder opener that records.
// Make it after the maker's stand-ins and before the engine starts. Test thread only.
class CTextRunStandIns {
public:
    CTextRunStandIns(CEngineStandIns& standIns, const CTempFolder& home)
        : m_home(home),
          m_alsa("ALSA_CONFIG_PATH", home.File("asound.conf")),
          m_jack("JACK_NO_START_SERVER", "1") {
        std::string error;
        gateway = CSynthesisGatewayStandIn::Start(&error);
        EXPECT_TRUE(gateway) << error;
        m_host = std::make_unique<CTokenHostStandIn>(standIns.Server());
        m_host->AddAccount("id-trial", "secret-trial");
        m_host->AddAccount("id-commercial", "secret-commercial");
        standIns.AppServer().SetNow(1800000000);
        m_host->SetNow(1800000000);
        standIns.WebService().SetVoices(1, R"J([
            {"ah_id":11,"g_id":"430","anchor_name":"小云(xiaoyun)","acoustic":"中文"},
            {"ah_id":14,"g_id":"430","anchor_name":"Orvane小云(xiaoyun)","acoustic":"中文"}])J");
        CServiceSettings settings = *CServiceSettings::Current();
        settings.tokenUrl = standIns.Server().BaseUrl() + "/";
        if (gateway)
            settings.synthesisUrl = gateway->Url();
        settings.connectTimeoutMs = settings.totalTimeoutMs = settings.stallLimitMs = 10000;
        settings.tokenTimeoutMs = settings.gatewayReplyMs = 10000;
        CServiceSettings::Replace(settings);
        SpeechTokenCache::Instance().Clear();

        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        EXPECT_NE(bin, nullptr);
        SetMediaProgramFolder(Utf82Unicode(bin ? bin : ""));
        EXPECT_TRUE(home.WriteFile("asound.conf", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                                                      home.File("played.raw") +
                                                      "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n"));
        EXPECT_EQ(::mkdir(home.File("out").c_str(), 0700), 0);
        SetNetworkProbe([] { return true; });
        SetFolderOpener([this](const std::wstring& folder) {
            openedFolders.push_back(folder);
            return true;
        });
    }
    ~CTextRunStandIns() {
        SetNetworkProbe({});
        SetFolderOpener({});
        SetMediaProgramFolder(L"");
    }
    CTextRunStandIns(const CTextRunStandIns&) = delete;
    CTextRunStandIns& operator=(const CTextRunStandIns&) = delete;

    std::string Out() const { return m_home.File("out"); }

    // A WAV file of a tone made by Debian's ffmpeg (seconds long) in the home folder.
    std::string MakeMusic(const std::string& name, int seconds) const {
        const std::string path = m_home.File(name);
        const bool made = RunExeWait(
            L"/usr/bin/ffmpeg",
            {L"-nostdin", L"-loglevel", L"error", L"-y", L"-f", L"lavfi", L"-i",
             L"sine=frequency=330:sample_rate=16000:duration=" + std::to_wstring(seconds), Utf82Unicode(path)});
        return made ? path : std::string();
    }

    std::unique_ptr<CSynthesisGatewayStandIn> gateway;
    std::vector<std::wstring> openedFolders;

private:
    const CTempFolder& m_home;
    CScopedEnv m_alsa;
    CScopedEnv m_jack;
    std::unique_ptr<CTokenHostStandIn> m_host;
};
