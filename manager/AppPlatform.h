// The game's way out to the host application: banner and full-screen advertisements and the
// store-review page. Every call is fire and forget; a host that cannot serve one skips it.
//
// How the bridge chooses its host: the bridge talks to exactly one AppPlatform::Host, installed
// with AppPlatform::setHost(). Until one is installed (and again after setHost(nullptr)) it uses
// DesktopHost, which only writes "host_call:<method>" to the debug log; that is what the desktop
// and browser builds run. A host also says whether it has a store page to send a player to: the
// desktop host has none, so the game invites no review there. An Android launch, which owns the
// JavaVM, installs JniHost(vm, classPath) once at start-up; classPath names the host activity's
// class and defaults to JniHost::kDefaultClassPath. Nothing else in the game knows which host is
// in use.
#pragma once

#include <memory>
#include <string>

#ifdef TAVRO_HAVE_JNI
#include <jni.h>
#endif

class AppPlatform {
public:
    /// The host methods, by name, as the host application defines them.
    static constexpr const char* kLoadAdmobView = "loadAdmobView";
    static constexpr const char* kShowBannerAd = "showBannerAd";
    static constexpr const char* kHideBannerAd = "hideBannerAd";
    static constexpr const char* kDisplayInterstitial = "displayInterstitial";
    static constexpr const char* kJumpToReview = "jumpToReview";

    /// Something that serves host calls: a method without arguments or result, by name.
    class Host {
    public:
        virtual ~Host() = default;
        /// Calls the host method; does nothing when the host lacks it.
        virtual void call(const char* method) = 0;
        /// Whether "jumpToReview" leads somewhere: the application has a store page here.
        virtual bool hasStorePage() const = 0;
    };

    /// Asks the host to prepare and load the banner view.
    static void loadAdmobView();
    /// Asks the host to show the banner.
    static void showBannerAd();
    /// Asks the host to hide the banner.
    static void hideBannerAd();
    /// Asks the host for a full-screen advertisement ("displayInterstitial").
    static void showInterstitialAd();
    /// Asks the host to open the application's store page.
    static void jumpToReview();
    /// Whether the host in use has a store page; without one no review invitation is shown.
    static bool hasStorePage();

    /// Installs the host every later call goes to; nullptr goes back to the desktop host.
    static void setHost(std::unique_ptr<Host> host);
    /// The host in use (the desktop host when none was installed).
    static Host& host();
};

/// The desktop host: no advertisements and no browser; it records each request in the debug log
/// as "host_call:<method>". It has no store page.
class DesktopHost : public AppPlatform::Host {
public:
    void call(const char* method) override;
    bool hasStorePage() const override { return false; }
};

#ifdef TAVRO_HAVE_JNI
/// The Android host: a JNI static call with signature "()V" on the host activity's class. The
/// calling thread's JNI environment comes from the VM (a thread that is not attached is attached
/// for the call and detached after it). A class or method that cannot be found, and an exception
/// the host method throws, are cleared and the call is skipped.
class JniHost : public AppPlatform::Host {
public:
    static constexpr const char* kDefaultClassPath = "org/tavro/game/TavroActivity";

    explicit JniHost(JavaVM* vm, std::string classPath = kDefaultClassPath);
    void call(const char* method) override;
    bool hasStorePage() const override { return true; }
    const std::string& classPath() const { return classPath_; }

private:
    JavaVM* vm_;
    std::string classPath_;
};
#endif
