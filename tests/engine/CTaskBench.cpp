#include "tests/engine/CTaskBench.h"

#include <sys/stat.h>

#include <cstdlib>

#include "engine/CAnchorParam.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "net/CServiceSettings.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/support/StandInSettings.h"

CTaskBench::CTaskBench() {
    // Set before Start's CreateDataFolders, so the data folders are created inside the temporary
    // folder.
    m_dataHome.Set(m_dir.File("data"));
    // The handler does nothing; pool notices posted here only wake a pumped loop.
    m_notifyWindow = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
}

CTaskBench::~CTaskBench() {
    DestroyWindow(m_notifyWindow);
    // Both of these are process-wide, so they are reset here or the next test would inherit this
    // bench's values.
    SetMediaProgramFolder(L"");
    CServiceSettings::Replace(CServiceSettings());
}

bool CTaskBench::Start(std::string* error) {
    // Names the folder that holds the built media programs; Start fails if it is unset.
    const char* bin = std::getenv("TVC_TEST_BIN_DIR");
    if (!bin) {
        *error = "TVC_TEST_BIN_DIR is not set";
        return false;
    }
    SetMediaProgramFolder(Utf82Unicode(bin));
    // mkdir fails if the folder already exists, and the conditions stop at the first failure.
    if (!CreateDataFolders() || ::mkdir(m_dir.File("in").c_str(), 0755) != 0 ||
        ::mkdir(m_dir.File("out").c_str(), 0755) != 0) {
        *error = "no data, input or output folder";
        return false;
    }

    m_gateway = CSynthesisGatewayStandIn::Start(error);
    m_server = CStandInServer::Start(StandInScheme::Http, error);
    if (!m_gateway || !m_server)
        return false;
    m_oauth = std::make_unique<CBaiduOAuthStandIn>(*m_server);
    m_oauth->AddAccount("baidu-api-key", "baidu-secret");
    m_tts = std::make_unique<CBaiduTtsStandIn>(*m_server, *m_oauth);
    m_recognizer = std::make_unique<CFlashRecognizerStandIn>(*m_server);
    m_recognizer->AddAppKey("app-1", "id-1");
    m_translator = std::make_unique<CTranslateStandIn>(*m_server, kTranslateAppId, kTranslateKey);

    CServiceSettings settings = ShortBoundSettings(5000);
    settings.baiduOAuthUrl = m_oauth->Url();
    settings.baiduTtsUrl = m_tts->Url();
    settings.translateUrl = CServiceSettings::JoinUrl(m_server->BaseUrl(), CTranslateStandIn::kPath);
    CServiceSettings::Replace(settings);

    m_context.gateway.url = m_gateway->Url();
    m_context.gateway.connectTimeoutMs = 5000;
    // The recognition gateway's URL is built by plain concatenation, while the translation URL
    // above uses JoinUrl.
    m_context.recognitionGateway.url = m_server->BaseUrl() + CFlashRecognizerStandIn::kPath;
    m_context.recognitionGateway.connectTimeoutMs = 5000;
    m_context.recognitionGateway.stallLimitMs = 5000;

    m_errorLog = std::make_unique<CErrorLog>(CErrorLog::DefaultPath());
    m_script = std::make_unique<CSpeechScript>();
    return true;
}

std::unique_ptr<CTaskPool> CTaskBench::NewPool() const {
    auto pool = std::make_unique<CTaskPool>();
    // Every pool from the bench notifies the same idle window.
    pool->SetNotifyWindow(m_notifyWindow);
    return pool;
}

CTaskEnvironment CTaskBench::Environment() const {
    CTaskEnvironment environment;
    // Tasks queued with this environment send their results to the recording window.
    environment.mainWindow = m_window.Handle();
    environment.context = &m_context;
    environment.errorLog = m_errorLog.get();
    environment.outputType = 1;
    return environment;
}

CConvertSettings CTaskBench::Settings(int mode) const {
    CConvertSettings settings;
    settings.m_mode = mode;
    // Both Settings and SetScript write into the same "out" folder that Start created.
    settings.m_outputFolder = WPath("out");
    settings.m_recognitionLanguage = L"zh";
    settings.m_transcriptFormat = L"txt";
    settings.m_audioFormat = L"mp3";
    return settings;
}

std::wstring CTaskBench::WPath(const std::string& name) const { return Utf82Unicode(m_dir.File(name)); }

std::wstring CTaskBench::WriteInput(const std::string& name, const std::string& bytes) const {
    m_dir.WriteFile("in/" + name, bytes);
    return WPath("in/" + name);
}

std::wstring CTaskBench::WriteToneInput(const std::string& name, double seconds) const {
    WriteToneWav(m_dir.File("in/" + name), seconds, 440, 8000);
    return WPath("in/" + name);
}

void CTaskBench::SetScript(const std::wstring& text) {
    CAnchorParam role;
    role.anchor.displayName = L"晓云";
    role.anchor.apiVoiceName = L"xiaoyun";
    role.text = text;
    m_script->SetAll({role});
    // Prepare runs on the text as given, so pause and pinyin marks in it are already turned into
    // markup. The output fields are set afterwards.
    m_script->Prepare();
    // The folder is stored with a trailing slash.
    m_script->outputFolder = WPath("out") + L"/";
    m_script->outputFormat = L"mp3";
    m_script->namePrefix = L"文字转语音-";
}

// Read from the default path, the same one the bench's CErrorLog was opened with.
std::string CTaskBench::ErrorLogBytes() const { return ReadFileBytes(Unicode2Utf8(CErrorLog::DefaultPath())); }
