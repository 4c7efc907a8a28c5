// hNetworkMessage: the game's side of the host activity.
//
// Sending: every message to the host is a static void method of the Java class
// "com/quovant/zirk/NetworkJNI", called through the engine's VM bridge at the
// moment of the call. A method the host does not have is skipped silently;
// nothing waits for an answer.
//
// Receiving: the host's answers arrive through the exported callbacks
// (game/host/HostCallbacks.h), which update the fields below and the data store.
//
// Lifetime: a process-wide singleton node, never placed in a scene, created by
// the first getInstance() and never destroyed while the program runs (reset()
// starts it over, for tests). Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/node.h"

class hNetworkMessage : public engine::Node {
public:
    static constexpr const char* kHostClass = "com/quovant/zirk/NetworkJNI";
    static constexpr const char* kCloudSaveName = "quovantZirkData";

    static hNetworkMessage* getInstance();
    // Back to the state of a new process: the object is released, and the next
    // getInstance() makes a new one (the shop texts "BUY", no version);
    // nothing may keep the old pointer (test programs call it between cases, through testsupport::ResetSingletons).
    static void reset();
    bool init() override;

    // --- messages to the host -------------------------------------------------------
    // "doJniMessage" (III)V: code, value, 0.
    static void JniMessage(int code, int value);
    // "doStringMessage" (ILjava/lang/String;)V: code, text.
    static void SendStringMessage(int code, const std::string& text);
    // "doMsgToast" (Ljava/lang/String;)V: the text, cut to 127 bytes (on a character boundary).
    static void SetToastMsg(const std::string& text);
    // "doGameCall" (Ljava/lang/String;)V: a package id, cut to 127 bytes.
    static void MoreGameCall(const std::string& text);
    // "doSavedGame_Save" (Ljava/lang/String;Ljava/lang/String;)V: "quovantZirkData",
    // path; sent only while the data store's isSignIn is true. A path longer than
    // 255 bytes is not sent (a cut path would name another file).
    static void GooSavedGame_Save(const std::string& path);
    // "doSavedGame_Load", same signature, arguments and path rule; sent whatever
    // the sign-in state.
    static void GooSavedGame_Load(const std::string& path);

    // --- the host's answers (game/host/hNetworkMessageReceive.cpp) -----------------------
    // "t0|t1|..." into inappList: up to six pieces in order, an empty piece kept as it
    // is; entries after the last piece keep their texts; finally every empty entry
    // becomes "BUY". An empty text changes nothing.
    void RiceiveInappList(const std::string& text);
    // 'w' a gold reward (value < 0: "Fail" toast, nothing else; otherwise "Success",
    // gold += value); 'z' a purchase of product 0..5 (2000, 5000, 11000, 36000, 65000,
    // 150000 gold), saved, and a paused engine resumed. Gold stops at INT_MAX. Any other
    // kind or product: nothing. The last two arguments are unused.
    void ReceiveIntMessage(char kind, int value, int unused1, int unused2);
    // By the first byte: 'g' signed in, ask for the cloud copy of the profile;
    // 'u' the cloud copy has been written, reload the profile. Anything else: nothing.
    void ReceiveGooglePlayMessage(const std::string& message);

    // --- state kept from the host's answers ----------------------------------------------
    // The longest text kept from the host (a price, the version name), cut
    // where a character begins: a label draws every byte it is given.
    static constexpr size_t kMaxHostText = 256;
    std::array<std::string, 6> inappList{"BUY", "BUY", "BUY", "BUY", "BUY", "BUY"};  // shop product texts
    int verCode = 0;
    std::string verName;

protected:
    hNetworkMessage() = default;
};
