// Every native entry point of the library, grouped by the Java class it mirrors.
//
//   JNI_OnLoad / JNI_OnUnload          (the VM loading libzirk)
//   com.quovant.zirk.Zirk              the host activity's answers (eleven methods)
//   com.quovant.utils.MoreManager      the cross-promotion helper (two static methods)
//
// Each function converts its Java arguments to plain C++ at once (strings
// through UTF-16, so four-byte characters survive; a null string reads as
// "") and calls the matching function of game/host/HostCallbacks.h. The Java
// side must call them on the engine's thread (see Zirk.java).
//
// When the build generated the JNI headers from the Java classes (javac -h),
// they are included here, so a definition that does not match its Java
// declaration fails to compile.
#include <jni.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/services/vm_bridge.h"
#include "game/host/HostCallbacks.h"
#include "platform/android/jni_vm_backend.h"

#ifdef ZIRK_JNI_GENERATED_HEADERS
#include "com_quovant_utils_MoreManager.h"
#include "com_quovant_zirk_Zirk.h"
#endif

namespace {

using zirk::jni::fromJavaString;

// The backend JNI_OnLoad installed, so JNI_OnUnload can release its global references.
std::shared_ptr<zirk::jni::JniVmBackend>& installedBackend() {
    static std::shared_ptr<zirk::jni::JniVmBackend> backend;
    return backend;
}

std::optional<std::string> optionalString(JNIEnv* env, jstring s) {
    if (!s) return std::nullopt;
    return fromJavaString(env, s);
}

std::string bytesOf(JNIEnv* env, jbyteArray array) {
    if (!array) return {};
    const jsize n = env->GetArrayLength(array);
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n > 0) env->GetByteArrayRegion(array, 0, n, reinterpret_cast<jbyte*>(bytes.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return bytes;
}

}  // namespace

extern "C" {

// ---- the VM loading the library ---------------------------------------------

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // Any host class will do to find the app's class loader; later calls may run on
    // threads attached from native code, where FindClass sees only the system loader.
    jclass anchor = env->FindClass("com/quovant/zirk/NetworkJNI");
    if (!anchor) {
        env->ExceptionClear();
        anchor = env->FindClass("com/quovant/zirk/Zirk");
        if (!anchor) env->ExceptionClear();
    }
    auto backend = std::make_shared<zirk::jni::JniVmBackend>(vm, env, anchor);
    if (anchor) env->DeleteLocalRef(anchor);
    installedBackend() = backend;
    engine::VmBridge::instance().setBackend(backend);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) env = nullptr;
    auto& backend = installedBackend();
    if (backend) {
        backend->releaseGlobals(env);
        if (engine::VmBridge::instance().backend() == backend.get()) engine::VmBridge::instance().setBackend(nullptr);
        backend.reset();
    }
}

// ---- com.quovant.zirk.Zirk (instance methods of the host activity) ------------

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneInappList(JNIEnv* env, jobject, jstring list) {
    zirk::host::doneInappList(fromJavaString(env, list));
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneRecvRewardAD(JNIEnv*, jobject) {
    zirk::host::doneRecvRewardAD();
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneRecvRewardADReward(JNIEnv*, jobject) {
    zirk::host::doneRecvRewardADReward();
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneIntMessage(JNIEnv*, jobject, jint kind, jint value, jint a,
                                                                 jint b) {
    zirk::host::doneIntMessage(kind, value, a, b);
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneIsConnect(JNIEnv*, jobject, jboolean connected) {
    zirk::host::doneIsConnect(connected != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneGooglePlayerId(JNIEnv* env, jobject, jstring playerId) {
    zirk::host::doneGooglePlayerId(fromJavaString(env, playerId));
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneAppPause(JNIEnv*, jobject) {
    zirk::host::doneAppPause();
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneGooglePlayNation(JNIEnv* env, jobject, jstring code) {
    zirk::host::doneGooglePlayNation(fromJavaString(env, code));
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneLanguageCode(JNIEnv*, jobject, jint index) {
    zirk::host::doneLanguageCode(index);
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneVerCode(JNIEnv* env, jobject, jint code, jstring name) {
    zirk::host::doneVerCode(code, fromJavaString(env, name));
}

JNIEXPORT void JNICALL Java_com_quovant_zirk_Zirk_doneGooPlayMessage(JNIEnv* env, jobject, jbyteArray message) {
    zirk::host::doneGooPlayMessage(bytesOf(env, message));
}

// ---- com.quovant.utils.MoreManager (static methods) ----------------------------

JNIEXPORT void JNICALL Java_com_quovant_utils_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring osKey,
                                                                        jstring imageType, jstring country,
                                                                        jstring appId, jstring url, jint screen,
                                                                        jint noFirstShow) {
    zirk::host::NativeMoreSet(optionalString(env, osKey), optionalString(env, imageType), optionalString(env, country),
                              optionalString(env, appId), optionalString(env, url), screen, noFirstShow);
}

JNIEXPORT void JNICALL Java_com_quovant_utils_MoreManager_NativeInstallPackage(JNIEnv* env, jclass, jstring packageId) {
    zirk::host::NativeInstallPackage(fromJavaString(env, packageId));
}

}  // extern "C"
