// hNetworkMessage: messages to the host activity through the engine's VM bridge.
#include "game/host/hNetworkMessage.h"

#include <utility>

#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"

namespace {

constexpr size_t kShortTextBytes = 127;  // toasts and game calls
constexpr size_t kPathBytes = 255;       // file paths

// At most `maxBytes` bytes of UTF-8 text, never cutting a character in two.
std::string Limit(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return text.substr(0, end);
}

void Call(const char* method, const char* signature, std::vector<engine::VmValue> args) {
    engine::VmBridge::instance().callStaticVoid(hNetworkMessage::kHostClass, method, signature, std::move(args));
}

// The data store asks for cloud copies through this (it does not include the host).
[[maybe_unused]] const bool kCloudSaveInstalled = (hDatahandler::cloudSave = &hNetworkMessage::GooSavedGame_Save, true);

}  // namespace

namespace {
hNetworkMessage* gHost = nullptr;
}

hNetworkMessage* hNetworkMessage::getInstance() {
    if (!gHost) {
        gHost = new hNetworkMessage();
        gHost->init();
    }
    return gHost;
}

void hNetworkMessage::reset() {
    if (hNetworkMessage* old = std::exchange(gHost, nullptr)) old->release();
}

bool hNetworkMessage::init() {
    if (!engine::Node::init()) return false;
    inappList.fill("BUY");
    verName.clear();
    verCode = 0;
    return true;
}

void hNetworkMessage::JniMessage(int code, int value) {
    Call("doJniMessage", "(III)V", {code, value, 0});
}

void hNetworkMessage::SendStringMessage(int code, const std::string& text) {
    Call("doStringMessage", "(ILjava/lang/String;)V", {code, text});
}

void hNetworkMessage::SetToastMsg(const std::string& text) {
    Call("doMsgToast", "(Ljava/lang/String;)V", {Limit(text, kShortTextBytes)});
}

void hNetworkMessage::MoreGameCall(const std::string& text) {
    Call("doGameCall", "(Ljava/lang/String;)V", {Limit(text, kShortTextBytes)});
}

// A path is never cut: a shortened path names another file, which the host
// would then upload or overwrite. An overlong one is not sent at all.
void hNetworkMessage::GooSavedGame_Save(const std::string& path) {
    if (!hDatahandler::getInstance()->isSignIn) return;
    if (path.size() > kPathBytes) return;
    Call("doSavedGame_Save", "(Ljava/lang/String;Ljava/lang/String;)V", {std::string(kCloudSaveName), path});
}

void hNetworkMessage::GooSavedGame_Load(const std::string& path) {
    if (path.size() > kPathBytes) return;
    Call("doSavedGame_Load", "(Ljava/lang/String;Ljava/lang/String;)V", {std::string(kCloudSaveName), path});
}
