// The host's answers: each exported callback's effect on the game.
#include "game/host/HostCallbacks.h"

#include <climits>

#include "engine/core/utf8.h"
#include "game/data/Saturating.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"

namespace zirk::host {

namespace {

constexpr int kVideoReward = 300;
constexpr int kLanguageCount = 16;
constexpr size_t kNationMaxLength = 16;

// The nation names a flag picture ("small/<nation>.png"), so it may hold only
// characters that cannot leave that folder or change the file's kind.
bool isSafeNation(const std::string& code) {
    if (code.empty() || code.size() > kNationMaxLength) return false;
    for (unsigned char c : code) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void doneInappList(const std::string& list) {
    hNetworkMessage::getInstance()->RiceiveInappList(list);
}

void doneRecvRewardAD() {
    hDatahandler::getInstance()->isRewardAdReady = true;
}

void doneRecvRewardADReward() {
    hDatahandler* dh = hDatahandler::getInstance();
    const int gold = dh->GetGold();
    dh->SetGold(SaturatingAdd(gold, kVideoReward));
    dh->SaveData(true);
}

void doneIntMessage(int kind, int value, int unused1, int unused2) {
    // The kind is a character code; anything outside a byte is no known kind.
    if (kind < 0 || kind > 255) return;
    hNetworkMessage::getInstance()->ReceiveIntMessage(static_cast<char>(kind), value, unused1, unused2);
}

void doneIsConnect(bool connected) {
    hDatahandler::getInstance()->SetIsSignIn(connected);
}

void doneGooglePlayerId(const std::string& /*playerId*/) {}

void doneAppPause() {
    hDatahandler* dh = hDatahandler::getInstance();
    if (dh->isInGame) dh->isPauseRequest = true;
}

void doneGooglePlayNation(const std::string& code) {
    if (!isSafeNation(code)) return;
    hDatahandler::getInstance()->nation = code;
}

void doneLanguageCode(int index) {
    if (index < 0 || index >= kLanguageCount) return;
    hDatahandler::getInstance()->languageCode = index;
}

void doneVerCode(int code, const std::string& name) {
    hNetworkMessage* net = hNetworkMessage::getInstance();
    net->verCode = code;
    net->verName = std::string(engine::utf8Prefix(name, hNetworkMessage::kMaxHostText));
}

void doneGooPlayMessage(const std::string& message) {
    hNetworkMessage::getInstance()->ReceiveGooglePlayMessage(message);
}

}  // namespace zirk::host
