/*
 * Checks that each request of AppPlatform arrives at the current host under the expected method
 * name: first at the default host, which logs it, then at a recording host, and last through
 * GameManager. Both plain tests walk one table of calls. The host is shared by the whole process,
 * so each test installs the one it needs before its first call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "engine/Log.h"
#include "manager/AppPlatform.h"

namespace {

struct HostCall {
    void (*call)();
    const char* method;
};
// The two names can differ: showInterstitialAd asks the host for "displayInterstitial".
const HostCall kHostCalls[] = {
    {&AppPlatform::loadAdmobView, "loadAdmobView"},
    {&AppPlatform::showBannerAd, "showBannerAd"},
    {&AppPlatform::hideBannerAd, "hideBannerAd"},
    {&AppPlatform::showInterstitialAd, "displayInterstitial"},
    {&AppPlatform::jumpToReview, "jumpToReview"},
};

TEST(AppPlatform, DesktopHostOnlyLogsEachRequest) {
    AppPlatform::setHost(nullptr);
    eng::LogCapture log;
    for (const HostCall& c : kHostCalls) {
        // Cleared for each call, so an extra line from one request fails the comparison too.
        log.clear();
        c.call();
        EXPECT_EQ(log.lines(), (std::vector<std::string>{std::string("host_call:") + c.method}));
    }
}

TEST(AppPlatform, InstalledHostGetsEveryCallUntilRemoved) {
    std::vector<std::string> calls;
    AppPlatform::setHost(std::make_unique<RecordingHost>(&calls));
    eng::LogCapture log;
    for (const HostCall& c : kHostCalls) c.call();
    AppPlatform::showBannerAd();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"loadAdmobView", "showBannerAd", "hideBannerAd",
                                        "displayInterstitial", "jumpToReview", "showBannerAd"}));
    EXPECT_TRUE(log.lines().empty());  // the desktop host was not asked

    // The recording host points at the local vector, so it must not stay installed when this test
    // ends.
    AppPlatform::setHost(nullptr);
    AppPlatform::hideBannerAd();
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"host_call:hideBannerAd"}));
}

// The manager through the default host, as the desktop game runs it.
TEST_F(ManagerTest, DesktopGameLogsItsHostRequests) {
    // Replaces the recording host that SetUp installed, which is why hostCalls_ has to stay empty.
    AppPlatform::setHost(nullptr);
    gm()->loadBottomAd();
    gm()->loadBottomAd();
    gm()->displayBottomAd(false);
    gm()->loadInterstitialAd();
    gm()->jumpToReview();
    EXPECT_EQ(log_.count("host_call:loadAdmobView"), 1);
    EXPECT_EQ(log_.count("host_call:hideBannerAd"), 1);
    EXPECT_EQ(log_.count("host_call:displayInterstitial"), 1);
    EXPECT_EQ(log_.count("host_call:jumpToReview"), 1);
    EXPECT_TRUE(hostCalls_.empty());
}

#ifndef TAVRO_JNI_TEST_BUILT
TEST(JniHost, CallsReachAJavaHost) {
    GTEST_SKIP()
        << "no JDK found when the build was configured (javac, jni.h and libjvm are needed): "
           "the JNI host test (test_app_jni) was not built";
}
#endif

}  // namespace
