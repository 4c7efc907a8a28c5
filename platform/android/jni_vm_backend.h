// The engine's VM bridge over real JNI: static Java methods looked up by class,
// name and signature at the moment of each call.
//
// JniVmBackend holds the JavaVM captured by JNI_OnLoad and, when it could be
// found then, a global reference to the class loader of the host's classes
// (a thread attached from native code sees only the system class loader, so
// FindClass alone would miss the app's classes there). Each call:
//   - gets the calling thread's JNIEnv, attaching the thread once if needed
//     (it is detached again when the thread ends);
//   - opens a local reference frame, so every local reference the call makes
//     is released when it returns;
//   - looks up the class and the static method; a failed lookup clears the
//     pending Java exception and reports "not found" (the call does nothing);
//   - converts the arguments by the signature (Z B C S I J F D and
//     Ljava/lang/String;, strings through UTF-16) and refuses a call whose
//     arguments do not fit the signature;
//   - clears an exception thrown by the Java method, so none reaches the game.
// Return values: String is converted to UTF-8; Z, B, C, S, I, J as decimal text.
//
// The backend lives as long as the bridge holds it. Its destructor never calls
// into the VM (it may run during process exit, when the VM is going away);
// JNI_OnUnload calls releaseGlobals() first while the VM is still valid.
#pragma once

#include <jni.h>

#include <string>

#include "engine/services/vm_bridge.h"

namespace zirk::jni {

class JniVmBackend : public engine::VmBackend {
public:
    // `loaderClass` (may be null) is any class loaded by the host's class loader.
    JniVmBackend(JavaVM* vm, JNIEnv* env, jclass loaderClass);
    ~JniVmBackend() override = default;
    JniVmBackend(const JniVmBackend&) = delete;
    JniVmBackend& operator=(const JniVmBackend&) = delete;

    bool callStatic(const engine::VmCall& call, std::string* result) override;
    void releaseGlobals(JNIEnv* env);

private:
    jclass findClass(JNIEnv* env, const std::string& slashName);

    JavaVM* vm_;
    jobject loader_ = nullptr;       // global reference, or null
    jmethodID loadClass_ = nullptr;  // ClassLoader.loadClass(String)
};

// The calling thread's JNIEnv, attaching the thread when it is not attached yet
// (and detaching it when the thread exits). Null when the VM refuses.
JNIEnv* currentEnv(JavaVM* vm);

// UTF-8 <-> java.lang.String through UTF-16. A null jstring reads as "".
jstring newJavaString(JNIEnv* env, const std::string& utf8);
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace zirk::jni
