/*
 * Carries a `VmCall` into a static Java method and brings the result back as text. `callStatic`
 * checks the descriptor and the argument count before it touches the VM, then gets the thread's
 * environment, opens a local frame, finds the class and method, fills a `jvalue` array and makes
 * the call that fits the return type. The order matters because JNI forbids most calls while an
 * exception is pending, so each failed step clears its exception before leaving.
 */
#include "platform/android/jni_vm_backend.h"

#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/android/utf16.h"

namespace zirk::jni {

namespace {

// Detaches a thread that this library attached, when the thread ends.
struct ThreadAttachment {
    // Stays null on a thread that was already attached when `currentEnv` looked, so such a thread
    // is not detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Android's runtime aborts when a native thread exits while still attached, hence one guard for
// each thread.
thread_local ThreadAttachment tlsAttachment;

// One parameter or return type of a JNI method descriptor.
enum class JType { Boolean, Byte, Char, Short, Int, Long, Float, Double, String, Void, Unsupported };

// Reads one type at `i` and moves `i` past it. In "(ILjava/lang/String;)V", `i` goes from 1 to 2
// for the int, then to 20, the closing bracket, for the string. Arrays and classes other than
// String come back as Unsupported.
JType typeAt(std::string_view sig, size_t& i) {
    if (i >= sig.size()) return JType::Unsupported;
    const char c = sig[i++];
    switch (c) {
        case 'Z':
            return JType::Boolean;
        case 'B':
            return JType::Byte;
        case 'C':
            return JType::Char;
        case 'S':
            return JType::Short;
        case 'I':
            return JType::Int;
        case 'J':
            return JType::Long;
        case 'F':
            return JType::Float;
        case 'D':
            return JType::Double;
        case 'V':
            return JType::Void;
        case 'L': {
            const size_t end = sig.find(';', i);
            if (end == std::string_view::npos) return JType::Unsupported;
            const std::string_view name = sig.substr(i, end - i);
            i = end + 1;
            return name == "java/lang/String" ? JType::String : JType::Unsupported;
        }
        default:
            return JType::Unsupported;
    }
}

// Splits "(ILjava/lang/String;)V" into parameter types and the return type.
bool parseSignature(std::string_view sig, std::vector<JType>& params, JType& ret) {
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        const JType t = typeAt(sig, i);
        // V is valid only as a return type.
        if (t == JType::Unsupported || t == JType::Void) return false;
        params.push_back(t);
    }
    if (i >= sig.size()) return false;
    ++i;  // ')'
    ret = typeAt(sig, i);
    // The end check refuses trailing text such as "()VV"; a missing return type, as in "()",
    // already came back as Unsupported.
    return ret != JType::Unsupported && i == sig.size();
}

// The numeric value of an argument, when it has one.
bool numberOf(const engine::VmValue& v, long long& out) {
    // A double or a string has no numeric value here, so neither can be passed for an integer or
    // boolean parameter.
    if (auto p = std::get_if<int>(&v)) {
        out = *p;
        return true;
    }
    if (auto p = std::get_if<long long>(&v)) {
        out = *p;
        return true;
    }
    if (auto p = std::get_if<bool>(&v)) {
        out = *p ? 1 : 0;
        return true;
    }
    return false;
}

// Sets the one `jvalue` member that `t` selects, or returns false when the value does not fit. A
// string becomes a new local reference, which the caller's `LocalFrame` releases.
bool fill(JNIEnv* env, JType t, const engine::VmValue& v, jvalue& out) {
    long long n = 0;
    switch (t) {
        case JType::String: {
            auto s = std::get_if<std::string>(&v);
            if (!s) return false;
            out.l = newJavaString(env, *s);
            // A string that could not be created refuses the call, so Java does not receive null
            // in its place.
            return out.l != nullptr;
        }
        case JType::Boolean:
            if (!numberOf(v, n)) return false;
            out.z = n != 0 ? JNI_TRUE : JNI_FALSE;
            return true;
        case JType::Float:
        case JType::Double: {
            double d = 0;
            // Whole numbers and booleans are accepted too: an int 3 arrives as 3.0.
            if (auto p = std::get_if<double>(&v))
                d = *p;
            else if (numberOf(v, n))
                d = static_cast<double>(n);
            else
                return false;
            if (t == JType::Float)
                out.f = static_cast<jfloat>(d);
            else
                out.d = d;
            return true;
        }
        default:
            break;
    }
    // Only the integer types are left. The casts below keep the low bits without a range check, so
    // 300 passed as a byte arrives as 44.
    if (!numberOf(v, n)) return false;
    switch (t) {
        case JType::Byte:
            out.b = static_cast<jbyte>(n);
            return true;
        case JType::Char:
            out.c = static_cast<jchar>(n);
            return true;
        case JType::Short:
            out.s = static_cast<jshort>(n);
            return true;
        case JType::Int:
            out.i = static_cast<jint>(n);
            return true;
        case JType::Long:
            out.j = static_cast<jlong>(n);
            return true;
        default:
            return false;
    }
}

// Opens a local reference frame for the scope; everything created inside is released.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        ok_ = env_->PushLocalFrame(capacity) == JNI_OK;
        // A failed push leaves an OutOfMemoryError pending.
        if (!ok_) env_->ExceptionClear();
    }
    ~LocalFrame() {
        // Popping without a successful push would release the references of an outer frame.
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_ = false;
};

}  // namespace

JNIEnv* currentEnv(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; other errors, such as an unsupported JNI
    // version, end here.
    if (rc != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    // The NDK declares the first argument as JNIEnv**, the JDK as void**.
#ifdef __ANDROID__
    if (vm->AttachCurrentThread(&attached, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return nullptr;
#endif
    // Set only after a successful attach, which arms the detach at thread exit.
    tlsAttachment.vm = vm;
    return attached;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string u = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // `NewString` takes UTF-16 with a length. `NewStringUTF` would expect modified UTF-8, which
    // encodes four-byte characters and zero bytes differently.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) env->ExceptionClear();
    return s;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize n = env->GetStringLength(text);
    std::u16string u(static_cast<size_t>(n), u'\0');
    // Copies into our own buffer, so there are no borrowed characters to release.
    if (n > 0) env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(u.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return utf16ToUtf8(u);
}

// Asks `loaderClass` for its class loader through reflection. If any step fails, `loader_` stays
// null and `findClass` has only `FindClass` to rely on.
JniVmBackend::JniVmBackend(JavaVM* vm, JNIEnv* env, jclass loaderClass) : vm_(vm) {
    if (!env || !loaderClass) return;
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderType = env->FindClass("java/lang/ClassLoader");
    jmethodID getLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jmethodID loadClass =
        loaderType ? env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    jobject loader = (getLoader && loadClass) ? env->CallObjectMethod(loaderClass, getLoader) : nullptr;
    // After an exception the returned value must not be used.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        loader = nullptr;
    }
    if (loader) {
        // A local reference would die when the native call that made it returns. The method ID is
        // not a reference and can be stored as it is; both fields are set together, so testing
        // `loader_` covers both.
        loader_ = env->NewGlobalRef(loader);
        loadClass_ = loadClass;
        env->DeleteLocalRef(loader);
    }
    if (classClass) env->DeleteLocalRef(classClass);
    if (loaderType) env->DeleteLocalRef(loaderType);
    if (env->ExceptionCheck()) env->ExceptionClear();
}

void JniVmBackend::releaseGlobals(JNIEnv* env) {
    // Without an environment the reference cannot be deleted and is only forgotten. Clearing the
    // fields makes a second call harmless.
    if (loader_ && env) env->DeleteGlobalRef(loader_);
    loader_ = nullptr;
    loadClass_ = nullptr;
}

jclass JniVmBackend::findClass(JNIEnv* env, const std::string& slashName) {
    jclass cls = env->FindClass(slashName.c_str());
    if (cls) return cls;
    env->ExceptionClear();
    if (!loader_) return nullptr;
    // `loadClass` wants dots where `FindClass` wants slashes: "java/lang/String" becomes
    // "java.lang.String".
    std::string dotted = slashName;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = newJavaString(env, dotted);
    if (!name) return nullptr;
    auto found = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name));
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return found;
}

// False means the Java method was not run. True means it was called, even if it threw, in which
// case `result` stays empty.
bool JniVmBackend::callStatic(const engine::VmCall& call, std::string* result) {
    if (result) result->clear();
    std::vector<JType> params;
    JType ret = JType::Void;
    if (!parseSignature(call.signature, params, ret) || params.size() != call.args.size()) return false;

    JNIEnv* env = currentEnv(vm_);
    if (!env) return false;
    if (env->ExceptionCheck()) env->ExceptionClear();  // never call with one pending
    // Leaves room for one string per argument plus the class, the lookup name and a returned
    // string. Being a scope object, it covers every early return below.
    LocalFrame frame(env, static_cast<jint>(8 + params.size()));
    if (!frame.ok()) return false;

    jclass cls = findClass(env, call.className);
    if (!cls) return false;
    jmethodID method = env->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
    if (!method) {
        env->ExceptionClear();
        return false;
    }
    std::vector<jvalue> args(params.size());
    for (size_t k = 0; k < params.size(); ++k) {
        if (!fill(env, params[k], call.args[k], args[k])) return false;
    }
    const jvalue* a = args.empty() ? nullptr : args.data();

    // Kept apart from `result` until the exception check, because the value returned by a method
    // that threw is meaningless.
    std::string text;
    switch (ret) {
        case JType::Void:
            env->CallStaticVoidMethodA(cls, method, a);
            break;
        case JType::String: {
            auto s = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, a));
            // Reading the string would itself be a JNI call with an exception pending.
            if (!env->ExceptionCheck()) text = fromJavaString(env, s);
            break;
        }
        case JType::Boolean:
            text.assign(1, env->CallStaticBooleanMethodA(cls, method, a) ? '1' : '0');
            break;
        case JType::Byte:
            text = std::to_string(env->CallStaticByteMethodA(cls, method, a));
            break;
        case JType::Char:
            text = std::to_string(env->CallStaticCharMethodA(cls, method, a));
            break;
        case JType::Short:
            text = std::to_string(env->CallStaticShortMethodA(cls, method, a));
            break;
        case JType::Int:
            text = std::to_string(env->CallStaticIntMethodA(cls, method, a));
            break;
        case JType::Long:
            text = std::to_string(env->CallStaticLongMethodA(cls, method, a));
            break;
        case JType::Float:
            // `std::to_string` writes six decimals, so 0.5 becomes "0.500000".
            text = std::to_string(env->CallStaticFloatMethodA(cls, method, a));
            break;
        case JType::Double:
            text = std::to_string(env->CallStaticDoubleMethodA(cls, method, a));
            break;
        case JType::Unsupported:
            return false;
    }
    if (env->ExceptionCheck()) {  // the Java side threw: nothing is returned and nothing propagates
        env->ExceptionClear();
        return true;
    }
    if (result) *result = std::move(text);
    return true;
}

}  // namespace zirk::jni
