// The VM bridge: forwards static calls to the installed backend.
#include "engine/services/vm_bridge.h"

namespace engine {

VmBridge& VmBridge::instance() {
    static VmBridge bridge;
    return bridge;
}

void VmBridge::callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                              std::vector<VmValue> args) {
    if (!backend_) return;
    // Keep the backend alive for the call even if a handler replaces it.
    std::shared_ptr<VmBackend> backend = backend_;
    backend->callStatic(VmCall{cls, method, signature, std::move(args)}, nullptr);
}

std::string VmBridge::callStaticString(const std::string& cls, const std::string& method, const std::string& signature,
                                       std::vector<VmValue> args) {
    if (!backend_) return {};
    std::shared_ptr<VmBackend> backend = backend_;
    std::string result;
    if (!backend->callStatic(VmCall{cls, method, signature, std::move(args)}, &result)) return {};
    return result;
}

}  // namespace engine
