/*
 * Checks how CMainBarSettings is filled from two sources. LoadPages reads only the page addresses
 * from an ini file into an existing settings object. TakeServiceSettings copies the server
 * addresses and keys from a CServiceSettings. The test loads an ini over a settings object that
 * already has one page set, then checks that a missing file or a folder returns false and leaves
 * the target alone. Last, it checks that taking the service settings keeps the pages loaded
 * before.
 */
#include <string>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "tests/support/CTempFolder.h"
#include "ui/main/bars/CMainBarSettings.h"

namespace {

TEST(MainBarSettingsTest, PagesComeFromTheIniAndServersFromTheServiceSettings) {
    CTempFolder temp;
    // The [AppServer] BaseUrl entry is there to show that LoadPages takes no server address from
    // the ini, which the empty appServerUrl check relies on.
    ASSERT_TRUE(temp.WriteFile("service.ini",
                               "[Pages]\r\nManageUrl=https://manage.test/\r\n"
                               "ProductUrl=https://www.product.test/\r\n"
                               "TutorialUrl=https://www.product.test/help\r\n"
                               "[AppServer]\r\nBaseUrl=https://ignored.test\r\n"));
    CMainBarSettings settings;
    // Preset so the test can see that a key absent from the ini leaves the field as it was instead
    // of clearing it.
    settings.communityPageUrl = "https://kept.test/";
    ASSERT_TRUE(CMainBarSettings::LoadPages(Utf82Unicode(temp.Path() + "/service.ini"), &settings));
    EXPECT_EQ(settings.manageSiteUrl, "https://manage.test/");
    EXPECT_EQ(settings.productPageUrl, "https://www.product.test/");
    EXPECT_EQ(settings.tutorialPageUrl, "https://www.product.test/help");
    EXPECT_EQ(settings.communityPageUrl, "https://kept.test/");  // absent keys keep the value
    EXPECT_EQ(settings.appServerUrl, "");                        // not a page

    CMainBarSettings untouched;
    untouched.productPageUrl = "https://x.test/";
    EXPECT_FALSE(CMainBarSettings::LoadPages(Utf82Unicode(temp.Path() + "/missing.ini"), &untouched));
    // Passing the temporary folder itself, not a file, must fail too.
    EXPECT_FALSE(CMainBarSettings::LoadPages(Utf82Unicode(temp.Path()), &untouched));  // a folder
    EXPECT_EQ(untouched.productPageUrl, "https://x.test/");

    CServiceSettings service;
    service.appServerUrl = "http://127.0.0.1:1/";
    service.appServerKey = "k";
    service.webServiceUrl = "http://127.0.0.1:2/";
    service.reportKey = "r";
    CMainBarSettings::TakeServiceSettings(service, &settings);
    EXPECT_EQ(settings.appServerUrl, "http://127.0.0.1:1/");
    EXPECT_EQ(settings.appServerKey, "k");
    EXPECT_EQ(settings.webServiceUrl, "http://127.0.0.1:2/");
    EXPECT_EQ(settings.reportKey, "r");
    // TakeServiceSettings sets only the server fields, so the page loaded from the ini survives.
    EXPECT_EQ(settings.manageSiteUrl, "https://manage.test/");
}

}  // namespace
