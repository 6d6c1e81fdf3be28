/*
 * Tests CAccountService's identifiers, with every file it reads pointed into a temp folder. The
 * install id is made once, stored in the data folder, and read back by later services. A malformed
 * stored id is replaced. Services racing on one folder agree on a single id, and a folder that
 * cannot be created still gives a stable id. The machine id is derived from the machine-id file,
 * then the fallback file, then the install id. Further tests cover version text and which user ids
 * are remembered.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cwchar>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/account/CAccountService.h"
#include "tests/support/CTempFolder.h"

namespace {

bool IsId(const std::wstring& id) {
    // A well-formed id is exactly 32 uppercase hex digits, so lowercase hex fails.
    return id.size() == 32 && id.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos;
}

CAccountService::Options OptionsIn(const CTempFolder& temp) {
    CAccountService::Options options;
    // Every path the service reads lives inside the temp folder, so no real machine file is read.
    options.dataFolder = temp.File("data/TarvoTextVoiceConverter");
    options.machineIdFile = temp.File("machine-id");
    options.fallbackMachineIdFile = temp.File("dbus-machine-id");
    return options;
}

}  // namespace

TEST(CAccountServiceTest, InstallIdIsMadeOnceAndKept) {
    CTempFolder temp;
    std::wstring first;
    {
        CAccountService service(OptionsIn(temp));
        first = service.GetInstallId();
        EXPECT_TRUE(IsId(first));
        EXPECT_EQ(first, service.GetInstallId());
    }
    CAccountService again(OptionsIn(temp));
    // A second service on the same folder must read the stored id rather than make a new one.
    EXPECT_EQ(first, again.GetInstallId());
}

TEST(CAccountServiceTest, MalformedInstallIdFileIsReplaced) {
    CTempFolder temp;
    CAccountService::Options options = OptionsIn(temp);
    // mkdir makes one level at a time, so the parent is made before the data folder.
    ASSERT_EQ(0, ::mkdir(temp.File("data").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(options.dataFolder.c_str(), 0700));
    // Three bad contents: empty, not hex, and lowercase hex, which IsId rejects. Each must be
    // replaced by a new id that a second service reads back unchanged.
    for (const char* content : {"", "not an id\n", "0123456789abcdef0123456789abcdef\n"}) {
        SCOPED_TRACE(content);
        std::ofstream(options.dataFolder + "/install.id") << content;
        CAccountService service(options);
        std::wstring id = service.GetInstallId();
        EXPECT_TRUE(IsId(id));
        CAccountService reread(options);
        EXPECT_EQ(id, reread.GetInstallId());
    }
}

TEST(CAccountServiceTest, UnwritableFolderStillGivesAStableId) {
    CTempFolder temp;
    // A plain file named blocker makes the data folder impossible to create, so the id cannot be
    // stored. The same service must still answer the same id twice.
    ASSERT_TRUE(temp.WriteFile("blocker", "a file where a folder should be"));
    CAccountService::Options options = OptionsIn(temp);
    options.dataFolder = temp.File("blocker/TarvoTextVoiceConverter");
    CAccountService service(options);
    std::wstring id = service.GetInstallId();
    EXPECT_TRUE(IsId(id));
    EXPECT_EQ(id, service.GetInstallId());
}

TEST(CAccountServiceTest, RacingCallersAgreeOnOneInstallId) {
    CTempFolder temp;
    // Two services on one folder stand for two processes; two threads per service.
    CAccountService a(OptionsIn(temp));
    CAccountService b(OptionsIn(temp));
    std::vector<std::wstring> ids(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&, i] { ids[i] = (i % 2 ? a : b).GetInstallId(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(1u, std::set<std::wstring>(ids.begin(), ids.end()).size());
    EXPECT_TRUE(IsId(ids[0]));
}

TEST(CAccountServiceTest, MachineIdIsDerivedNotCopied) {
    CTempFolder temp;
    const std::string raw = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(temp.WriteFile("machine-id", raw + "\n"));
    CAccountService service(OptionsIn(temp));
    std::wstring id = service.GetMachineId();
    EXPECT_TRUE(IsId(id));
    // Uppercasing the raw id would pass IsId. This check shows the answer does not simply contain
    // that uppercased text.
    EXPECT_EQ(std::string::npos, std::string(id.begin(), id.end()).find("0123456789ABCDEF0123"));
    EXPECT_EQ(id, CAccountService(OptionsIn(temp)).GetMachineId());

    ASSERT_TRUE(temp.WriteFile("machine-id", "fedcba9876543210fedcba9876543210\n"));
    // A different machine-id file must give a different id.
    EXPECT_NE(id, CAccountService(OptionsIn(temp)).GetMachineId());
}

TEST(CAccountServiceTest, MachineIdFallsBackToTheDbusFileThenTheInstall) {
    CTempFolder temp;
    CAccountService::Options options = OptionsIn(temp);
    CAccountService none(options);
    // Neither machine-id file exists, so the id comes from the install id, and a second service
    // still agrees.
    std::wstring fromInstall = none.GetMachineId();
    EXPECT_TRUE(IsId(fromInstall));
    EXPECT_EQ(fromInstall, CAccountService(options).GetMachineId());

    // Once the fallback file exists it is used ahead of the install id, so the id changes.
    ASSERT_TRUE(temp.WriteFile("dbus-machine-id", "11112222333344445555666677778888\n"));
    std::wstring fromDbus = CAccountService(options).GetMachineId();
    EXPECT_TRUE(IsId(fromDbus));
    EXPECT_NE(fromInstall, fromDbus);
}

TEST(CAccountServiceTest, VersionInformation) {
    CTempFolder temp;
    // Without options.version the text is still not empty.
    EXPECT_FALSE(CAccountService(OptionsIn(temp)).GetVersionInformation().empty());
    CAccountService::Options options = OptionsIn(temp);
    options.version = L"2.3.4.5";
    EXPECT_EQ(L"2.3.4.5", CAccountService(options).GetVersionInformation());
}

TEST(CAccountServiceTest, OnlyWellFormedUserIdsAreRemembered) {
    const struct {
        const wchar_t* id;
        bool kept;
    } rows[] = {{L"u-1_A", true},
                {L"", false},
                {L"u 1", false},
                {L"u\"1", false},
                {L"用户", false},
                {L"0123456789012345678901234567890123456789012345678901234567890123", true},
                {L"01234567890123456789012345678901234567890123456789012345678901234", false}};
    CTempFolder temp;
    CAccountService service(OptionsIn(temp));
    EXPECT_TRUE(service.GetRememberedUserId().empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id, row.id + std::wcslen(row.id)));
        ASSERT_TRUE(service.RememberUserId(L"before"));
        // Storing an empty id succeeds and clears the remembered one. A refused id answers false
        // and leaves "before" in place. The rows show that 64 characters are kept and 65 refused.
        EXPECT_EQ(service.RememberUserId(row.id), row.kept || !*row.id);
        EXPECT_EQ(service.GetRememberedUserId(), row.kept ? row.id : (*row.id ? L"before" : L""));
    }
    // A file edited by hand to hold something else is not taken.
    std::ofstream(temp.File("data/TarvoTextVoiceConverter/user.id")) << "a\"b\n";
    EXPECT_TRUE(CAccountService(OptionsIn(temp)).GetRememberedUserId().empty());
}
