// hNetworkMessage, receiving half: what the library does with the host's answers.
#include <climits>

#include "engine/core/director.h"
#include "engine/core/utf8.h"
#include "game/data/Saturating.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"

namespace {

// Indexed by the value of a 'z' message, so the range check in ReceiveIntMessage has to match
// these six entries.
constexpr int kProductGold[6] = {2000, 5000, 11000, 36000, 65000, 150000};

}  // namespace

// Fills inappList in order from the pieces between bars, so "A|B" sets entries 0 and 1. Surplus
// pieces are dropped, and entries the text doesn't reach keep what they held.
void hNetworkMessage::RiceiveInappList(const std::string& text) {
    if (text.empty()) return;
    size_t start = 0;
    for (size_t entry = 0; entry < inappList.size() && start < text.size(); ++entry) {
        const size_t bar = text.find('|', start);
        const size_t end = bar == std::string::npos ? text.size() : bar;
        inappList[entry] =
            std::string(engine::utf8Prefix(std::string_view(text).substr(start, end - start), kMaxHostText));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Covers the whole list, so an empty piece, as in "A||C", reads "BUY" too.
    for (auto& t : inappList) {
        if (t.empty()) t = "BUY";
    }
}

// For 'w' the value is the gold itself, while for 'z' it is an index into kProductGold. Other
// kinds are ignored.
void hNetworkMessage::ReceiveIntMessage(char kind, int value, int /*unused1*/, int /*unused2*/) {
    hDatahandler* dh = hDatahandler::getInstance();
    if (kind == 'w') {
        // A negative reward is a failed one: it must not take gold away.
        if (value < 0) {
            SetToastMsg("Fail");
            return;
        }
        SetToastMsg("Success");
        dh->SetGold(SaturatingAdd(dh->GetGold(), value));
        dh->SaveData(true);
    } else if (kind == 'z') {
        // Checked before the lookup: 5 adds 150000, while 6 would read past the table.
        if (value < 0 || value > 5) return;
        dh->SetGold(SaturatingAdd(dh->GetGold(), kProductGold[value]));
        dh->SaveData(true);
        engine::Director& director = engine::Director::instance();
        if (director.isPaused()) director.resume();
    }
}

// Only the first character picks the action; the rest of the message is not read.
void hNetworkMessage::ReceiveGooglePlayMessage(const std::string& message) {
    if (message.empty()) return;
    hDatahandler* dh = hDatahandler::getInstance();
    if (message[0] == 'g') {
        dh->SetIsSignIn(true);
        GooSavedGame_Load(dh->writablePath + "zirkdata.json");
    } else if (message[0] == 'u') {
        dh->LoadData();
    }
}
