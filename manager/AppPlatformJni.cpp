// The Android host. Only jni.h is needed: every call goes through the VM's function tables, so
// the library links no libjvm.
#ifdef TAVRO_HAVE_JNI

#include "manager/AppPlatform.h"

#include <utility>

namespace {

// A pending Java exception would poison every later JNI call on this thread; the game relies on
// no host call, so it is dropped.
void dropException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

JniHost::JniHost(JavaVM* vm, std::string classPath) : vm_(vm), classPath_(std::move(classPath)) {}

void JniHost::call(const char* method) {
    if (!vm_ || !method) return;
    JNIEnv* env = nullptr;
    bool attached = false;
    jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_EDETACHED) {
#ifdef __ANDROID__
        if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return;
#else
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
#endif
        attached = true;
    } else if (got != JNI_OK) {
        return;
    }

    jclass cls = env->FindClass(classPath_.c_str());
    if (!cls) {
        dropException(env);
    } else {
        jmethodID id = env->GetStaticMethodID(cls, method, "()V");
        if (!id) {
            dropException(env);
        } else {
            env->CallStaticVoidMethod(cls, id);
            dropException(env);
        }
        env->DeleteLocalRef(cls);
    }

    if (attached) vm_->DetachCurrentThread();
}

#endif  // TAVRO_HAVE_JNI
