#include "manager/AppPlatform.h"

#include "engine/Log.h"

namespace {

// The installed host; empty means the desktop host.
std::unique_ptr<AppPlatform::Host>& installedHost() {
    static std::unique_ptr<AppPlatform::Host> host;
    return host;
}

}  // namespace

void AppPlatform::setHost(std::unique_ptr<Host> host) { installedHost() = std::move(host); }

AppPlatform::Host& AppPlatform::host() {
    static DesktopHost desktop;
    auto& h = installedHost();
    return h ? *h : desktop;
}

void AppPlatform::loadAdmobView() { host().call(kLoadAdmobView); }
void AppPlatform::showBannerAd() { host().call(kShowBannerAd); }
void AppPlatform::hideBannerAd() { host().call(kHideBannerAd); }
void AppPlatform::showInterstitialAd() { host().call(kDisplayInterstitial); }
void AppPlatform::jumpToReview() { host().call(kJumpToReview); }
bool AppPlatform::hasStorePage() { return host().hasStorePage(); }

void DesktopHost::call(const char* method) { eng::log("host_call:%s", method); }
