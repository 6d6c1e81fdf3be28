// Loading and saving "usersetting.ini" when its role list is large: a 10 MB role list (beyond
// the length the settings file parses, so it is read, kept and written back untouched) and a
// role list just within that length (about 5,800 roles, parsed). Each load must read the file
// once and each save read and write it once, whatever the number of keys: a 10 MB role list
// loads in well under a second. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/CBLLConfigFile.h"
#include "engine/CCommonSettings.h"
#include "foundation/CFileIni.h"
#include "foundation/StrConvert.h"

namespace {

constexpr size_t kTenMegabytes = 10u * 1024 * 1024;

const std::wstring kRole =
    L"{\"anchor_ui_name\":\"小刚\",\"anchor_api_name\":\"xiaogang\",\"anchor_emotion\":\"\",\"volume\":\"10\","
    L"\"speed\":\"6\",\"tone\":\"0\"}";

// A settings file in a folder of its own, removed with the object.
class CSettingsFixture {
public:
    // A role list of about `bytes` bytes in the file (UTF-16: two bytes a character).
    explicit CSettingsFixture(size_t bytes) {
        char folder[] = "/tmp/tvc-settings-bench-XXXXXX";
        m_folder = mkdtemp(folder);
        m_path = Utf82Unicode(m_folder + "/usersetting.ini");
        std::wstring roles = L"[";
        while (roles.size() * 2 < bytes) {
            if (roles.size() > 1)
                roles += L",";
            roles += kRole;
        }
        roles += L"]";
        CBLLConfigFile file;
        file.SetFile(m_path);
        file.Save(CCommonSettings());
        CFileIni ini;
        ini.SetFile(m_path);
        ini.SetSection(L"MORE_ANCHORS");
        ini.WriteInt(L"array_sizes", static_cast<int>(roles.size()));
        ini.WriteString(L"anchors_array", roles);
    }
    ~CSettingsFixture() { std::filesystem::remove_all(m_folder); }

    const std::wstring& Path() const { return m_path; }
    int64_t FileBytes() const {
        return static_cast<int64_t>(std::filesystem::file_size(m_folder + "/usersetting.ini"));
    }

private:
    std::string m_folder;
    std::wstring m_path;
};

void BM_LoadTenMegabyteRoleList(benchmark::State& state) {
    const CSettingsFixture fixture(kTenMegabytes);
    for (auto _ : state) {
        CBLLConfigFile file;
        file.SetFile(fixture.Path());
        CCommonSettings common;
        file.Load(nullptr, &common);
        benchmark::DoNotOptimize(file.GetMoreAnchors().size());
    }
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
}
BENCHMARK(BM_LoadTenMegabyteRoleList)->Unit(benchmark::kMillisecond);

void BM_SaveTenMegabyteRoleList(benchmark::State& state) {
    const CSettingsFixture fixture(kTenMegabytes);
    CBLLConfigFile file;
    file.SetFile(fixture.Path());
    CCommonSettings common;
    file.Load(nullptr, &common);
    for (auto _ : state) {
        if (!file.Save(common))
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
}
BENCHMARK(BM_SaveTenMegabyteRoleList)->Unit(benchmark::kMillisecond);

// One key read on its own, without ReadFile: what every key of a load cost when each was read
// from the file separately.
void BM_OneKeyReadOnItsOwn(benchmark::State& state) {
    const CSettingsFixture fixture(kTenMegabytes);
    CFileIni ini;
    ini.SetFile(fixture.Path());
    ini.SetSection(L"COMMON");
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.GetInt(L"isclose", 0));
}
BENCHMARK(BM_OneKeyReadOnItsOwn)->Unit(benchmark::kMillisecond);

// The longest role list that is parsed: every role is looked up and kept.
void BM_LoadLongestParsedRoleList(benchmark::State& state) {
    const CSettingsFixture fixture(2 * (CBLLConfigFile::kMaxAnchorsArrayLength - kRole.size() - 2));
    size_t roles = 0;
    for (auto _ : state) {
        CBLLConfigFile file;
        file.SetFile(fixture.Path());
        CCommonSettings common;
        file.Load(nullptr, &common);
        roles = file.GetMoreAnchors().size();
    }
    if (roles == 0)
        state.SkipWithError("the role list was not parsed");
    state.counters["roles"] = static_cast<double>(roles);
}
BENCHMARK(BM_LoadLongestParsedRoleList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
