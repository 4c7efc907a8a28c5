// The bridge to the platform's virtual machine: calls of static Java methods
// by class, name and JNI signature. Backends: real JNI (Android, the JVM
// test), a table of C++ handlers (the desktop host) and a recorder (tests and
// the headless driver). Without a backend, or when the lookup fails, a call does
// nothing and a string call yields "".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using VmValue = std::variant<int, long long, bool, double, std::string>;

struct VmCall {
    std::string className;  // e.g. "com/quovant/zirk/NetworkJNI"
    std::string method;
    std::string signature;  // e.g. "(II)V"
    std::vector<VmValue> args;
};

class VmBackend {
public:
    virtual ~VmBackend() = default;
    // Returns false when the method cannot be found; `result` receives a string return value.
    virtual bool callStatic(const VmCall& call, std::string* result) = 0;
    // Forgets what the calls left behind (VmBridge::reset); the handlers of a backend stay.
    virtual void reset() {}
};

class VmBridge {
public:
    static VmBridge& instance();
    void setBackend(std::shared_ptr<VmBackend> backend) { backend_ = std::move(backend); }
    VmBackend* backend() const { return backend_.get(); }
    // Back to the state of a new process as far as the game can tell: the
    // backend forgets what earlier calls left (a recorder its calls and
    // answers). The backend stays: the platform installed it.
    void reset() {
        if (backend_) backend_->reset();
    }

    void callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        std::vector<VmValue> args = {});
    std::string callStaticString(const std::string& cls, const std::string& method, const std::string& signature,
                                 std::vector<VmValue> args = {});

private:
    std::shared_ptr<VmBackend> backend_;
};

// Records every call; answers string calls from `answers` (keyed "class.method").
class RecordingVmBackend : public VmBackend {
public:
    bool callStatic(const VmCall& call, std::string* result) override {
        calls.push_back(call);
        if (result) {
            auto it = answers.find(call.className + "." + call.method);
            *result = it != answers.end() ? it->second : std::string();
        }
        return true;
    }
    void reset() override {
        calls.clear();
        answers.clear();
    }
    std::vector<VmCall> takeCalls() {
        auto c = std::move(calls);
        calls.clear();
        return c;
    }
    std::vector<VmCall> calls;
    std::map<std::string, std::string> answers;
};

// Dispatches to C++ handlers keyed "class.method"; unknown methods are "not found".
class HandlerVmBackend : public VmBackend {
public:
    using Handler = std::function<std::string(const VmCall&)>;
    void on(const std::string& cls, const std::string& method, Handler h) {
        handlers_[cls + "." + method] = std::move(h);
    }
    bool callStatic(const VmCall& call, std::string* result) override {
        auto it = handlers_.find(call.className + "." + call.method);
        if (it == handlers_.end()) return false;
        std::string r = it->second(call);
        if (result) *result = std::move(r);
        return true;
    }

private:
    std::map<std::string, Handler> handlers_;
};

}  // namespace engine
