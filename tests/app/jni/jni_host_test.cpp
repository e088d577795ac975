// The Android host against a real JVM: the bridge calls small Java host classes (compiled with
// javac at build time) through the JNI invocation API. One JVM per process.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

#include "log_stub.h"
#include "manager/AppPlatform.h"

namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + TAVRO_JNI_CLASS_DIR;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args), JNI_OK);
    }
    // The VM is left to end with the process: DestroyJavaVM waits for every attached thread, so
    // a bridge that forgot to detach one would hang the run instead of failing a test.
};

const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

constexpr const char* kCounting = "org/tavro/test/CountingHost";
constexpr const char* kPartial = "org/tavro/test/PartialHost";

int staticInt(const char* cls, const char* field) {
    jclass c = gEnv->FindClass(cls);
    if (!c) {
        gEnv->ExceptionClear();
        ADD_FAILURE() << "class " << cls << " not found";
        return -1;
    }
    jfieldID id = gEnv->GetStaticFieldID(c, field, "I");
    int v = -1;
    if (id) {
        v = gEnv->GetStaticIntField(c, id);
    } else {
        gEnv->ExceptionClear();
        ADD_FAILURE() << "field " << cls << "." << field << " not found";
    }
    gEnv->DeleteLocalRef(c);
    return v;
}

void callStatic(const char* cls, const char* method) {
    jclass c = gEnv->FindClass(cls);
    ASSERT_NE(c, nullptr);
    jmethodID id = gEnv->GetStaticMethodID(c, method, "()V");
    ASSERT_NE(id, nullptr);
    gEnv->CallStaticVoidMethod(c, id);
    gEnv->DeleteLocalRef(c);
}

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gVm, nullptr) << "the JVM did not start";
        callStatic(kCounting, "reset");
        callStatic(kPartial, "reset");
        testlog::lines().clear();
    }
    void TearDown() override { AppPlatform::setHost(nullptr); }

    void use(const char* cls) { AppPlatform::setHost(std::make_unique<JniHost>(gVm, cls)); }
};

TEST_F(JniHostTest, EachCallArrivesAtItsHostMethod) {
    use(kCounting);
    struct Case {
        void (*call)();
        const char* counter;
    };
    const Case cases[] = {
        {&AppPlatform::loadAdmobView, "loadAdmobViewCalls"},
        {&AppPlatform::showBannerAd, "showBannerAdCalls"},
        {&AppPlatform::hideBannerAd, "hideBannerAdCalls"},
        {&AppPlatform::showInterstitialAd, "displayInterstitialCalls"},
        {&AppPlatform::jumpToReview, "jumpToReviewCalls"},
    };
    for (int i = 0; i < 5; ++i) {
        cases[i].call();
        EXPECT_FALSE(gEnv->ExceptionCheck());
        // This call arrived, and none of the others did.
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(staticInt(kCounting, cases[j].counter), j <= i ? 1 : 0)
                << "after call " << i << ", " << cases[j].counter;
        }
    }
    EXPECT_TRUE(testlog::lines().empty()) << "the desktop host was used";
}

TEST_F(JniHostTest, TwoBannerCallsMakeTwoHostCalls) {
    use(kCounting);
    AppPlatform::showBannerAd();
    AppPlatform::showBannerAd();
    EXPECT_EQ(staticInt(kCounting, "showBannerAdCalls"), 2);
    EXPECT_EQ(staticInt(kCounting, "hideBannerAdCalls"), 0);
}

TEST_F(JniHostTest, MissingOrUnusableMethodsDoNothingAndLeaveNoException) {
    use(kPartial);
    AppPlatform::showInterstitialAd();  // absent
    EXPECT_FALSE(gEnv->ExceptionCheck());
    AppPlatform::hideBannerAd();  // an instance method, not a static one
    EXPECT_FALSE(gEnv->ExceptionCheck());
    AppPlatform::jumpToReview();  // takes an argument
    EXPECT_FALSE(gEnv->ExceptionCheck());
    AppPlatform::loadAdmobView();  // throws
    EXPECT_FALSE(gEnv->ExceptionCheck());
    EXPECT_EQ(staticInt(kPartial, "hideBannerAdCalls"), 0);
    EXPECT_EQ(staticInt(kPartial, "jumpToReviewCalls"), 0);
    EXPECT_EQ(staticInt(kPartial, "loadAdmobViewCalls"), 1);

    // The methods the host has still work afterwards.
    AppPlatform::showBannerAd();
    AppPlatform::showBannerAd();
    EXPECT_FALSE(gEnv->ExceptionCheck());
    EXPECT_EQ(staticInt(kPartial, "showBannerAdCalls"), 2);
    EXPECT_TRUE(testlog::lines().empty()) << "a skipped call wrote to the log";
}

TEST_F(JniHostTest, MissingHostClassDoesNothing) {
    JniHost defaultHost(gVm);
    EXPECT_EQ(defaultHost.classPath(), "org/tavro/game/TavroActivity");
    AppPlatform::setHost(std::make_unique<JniHost>(gVm));
    AppPlatform::showBannerAd();
    AppPlatform::jumpToReview();
    EXPECT_FALSE(gEnv->ExceptionCheck());
    EXPECT_TRUE(testlog::lines().empty());

    // The bridge still works once pointed at a host that exists.
    use(kCounting);
    AppPlatform::jumpToReview();
    EXPECT_EQ(staticInt(kCounting, "jumpToReviewCalls"), 1);
}

TEST_F(JniHostTest, ThreadNotAttachedIsAttachedForTheCallOnly) {
    use(kCounting);
    jint afterCall = JNI_OK;
    std::thread t([&] {
        AppPlatform::showBannerAd();
        JNIEnv* env = nullptr;
        afterCall = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    });
    t.join();
    EXPECT_EQ(staticInt(kCounting, "showBannerAdCalls"), 1);
    EXPECT_EQ(afterCall, JNI_EDETACHED);
}

}  // namespace
