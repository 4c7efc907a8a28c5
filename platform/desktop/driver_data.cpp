// Driver commands of the data store and the host traffic:
//   data     every field of hDatahandler under its own name, as one line of JSON
//   saves    the background saves' counts (done, superseded, failed, waiting)
//   hostlog  the host calls recorded since the last hostlog (class, method,
//            signature, arguments), as one line of JSON: {"calls":[...]}
#include <json/json.h>

#include <memory>
#include <sstream>

#include "engine/core/utf8.h"
#include "engine/services/file_utils.h"
#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"
#include "platform/desktop/driver.h"

namespace {

template <class T, size_t N>
Json::Value Array(const std::array<T, N>& values) {
    Json::Value a(Json::arrayValue);
    for (const T& v : values) a.append(v);
    return a;
}

// A text as valid UTF-8: each byte that starts no well-formed sequence (a
// damaged identity, a name from a broken file) becomes the four characters
// \xNN, so the line stays valid JSON and still shows the byte.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t n = engine::utf8SequenceLength(std::string_view(text).substr(at));
        if (n > 0) {
            out.append(text, at, n);
            at += n;
            continue;
        }
        static const char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(text[at++]);
        out += "\\x";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
    }
    return out;
}

// Every string in `v`, its members' names too, made printable.
Json::Value Printable(const Json::Value& v) {
    if (v.isString()) return Printable(v.asString());
    if (v.isArray()) {
        Json::Value a(Json::arrayValue);
        for (const Json::Value& e : v) a.append(Printable(e));
        return a;
    }
    if (v.isObject()) {
        Json::Value o(Json::objectValue);
        for (const std::string& name : v.getMemberNames()) o[Printable(name)] = Printable(v[name]);
        return o;
    }
    return v;
}

std::string OneLine(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, Printable(v));
}

Json::Value DataJson(const hDatahandler& dh) {
    Json::Value d(Json::objectValue);
    d["gold"] = dh.gold;
    d["writablePath"] = dh.writablePath;
    d["isYoutubeBt"] = dh.isYoutubeBt;
    d["reviewScore"] = dh.reviewScore;
    Json::Value scale(Json::objectValue);
    scale["x"] = dh.screenScale.x;
    scale["y"] = dh.screenScale.y;
    d["screenScale"] = scale;
    Json::Value style(Json::objectValue);
    style["totalPlayer"] = dh.gameStyle.totalPlayer;
    style["isUser"] = Array(dh.gameStyle.isUser);
    style["gameMode"] = dh.gameStyle.gameMode;
    style["rankNameArray"] = Array(dh.gameStyle.rankNameArray);
    style["nameArray"] = Array(dh.gameStyle.nameArray);
    d["gameStyle"] = style;
    d["mapKind"] = dh.mapKind;
    d["gameCost"] = dh.gameCost;
    d["teamRank"] = Array(dh.teamRank);
    d["userName"] = dh.userName;
    d["nation"] = dh.nation;
    d["languageCode"] = dh.languageCode;
    Json::Value names(Json::arrayValue);
    for (const auto& n : dh.npcNames) names.append(n);
    d["npcNames"] = names;
    d["uuid"] = dh.uuid;
    d["shortUuid"] = dh.shortUuid;
    d["shopOpenKind"] = dh.shopOpenKind;
    d["aiLevel"] = dh.aiLevel;
    d["isTutorial"] = dh.isTutorial;
    d["isInGame"] = dh.isInGame;
    d["isPauseRequest"] = dh.isPauseRequest;
    d["maxGold"] = dh.maxGold;
    d["firstCompletion"] = dh.firstCompletion;
    d["vsComPlayCount"] = dh.vsComPlayCount;
    d["vsComWinCount"] = dh.vsComWinCount;
    d["offlinePlayCount"] = dh.offlinePlayCount;
    d["offlineWinCount"] = dh.offlineWinCount;
    d["battlePlayCount"] = dh.battlePlayCount;
    d["battleWinCount"] = dh.battleWinCount;
    d["lastConnectYear"] = dh.lastConnectYear;
    d["lastConnectMonth"] = dh.lastConnectMonth;
    d["lastConnectDay"] = dh.lastConnectDay;
    d["bgmSound"] = dh.bgmSound;
    d["effectSound"] = dh.effectSound;
    d["isSignIn"] = dh.isSignIn;
    d["vsComNum"] = dh.vsComNum;
    d["vsComMapNum"] = dh.vsComMapNum;
    d["offlinePlayerNum"] = dh.offlinePlayerNum;
    d["offlineMapNum"] = dh.offlineMapNum;
    d["backKeyEnable"] = Array(dh.backKeyEnable);
    d["malPos"] = Array(dh.malPos);
    d["malOverlap"] = Array(dh.malOverlap);
    d["currentTurn"] = dh.currentTurn;
    d["isLoadGame"] = dh.isLoadGame;
    d["isRewardAdReady"] = dh.isRewardAdReady;
    return d;
}

Json::Value ArgJson(const engine::VmValue& v) {
    return std::visit(
        [](const auto& x) -> Json::Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, long long>)
                return Json::Int64(x);
            else
                return Json::Value(x);
        },
        v);
}

}  // namespace

ZIRK_DRIVER_COMMAND("data", [](const std::vector<std::string>& args) {
    if (args.size() != 1) return zirk::driver::CommandResult::fail("data: takes no arguments");
    return zirk::driver::CommandResult::print(OneLine(DataJson(*hDatahandler::getInstance())));
});

// The writing thread's counts: what reached the disk, what a newer state
// replaced, the tries that failed and the failed states waiting for another.
ZIRK_DRIVER_COMMAND("saves", [](const std::vector<std::string>& args) {
    if (args.size() != 1) return zirk::driver::CommandResult::fail("saves: takes no arguments");
    const engine::FileUtils::WriteCounts c = engine::FileUtils::instance().writeCounts();
    Json::Value out(Json::objectValue);
    out["done"] = Json::Int64(c.done);
    out["superseded"] = Json::Int64(c.superseded);
    out["failed"] = Json::Int64(c.failed);
    out["waiting"] = Json::Int64(c.waiting);
    return zirk::driver::CommandResult::print(OneLine(out));
});

ZIRK_DRIVER_COMMAND("hostlog", [](const std::vector<std::string>& args) {
    if (args.size() != 1) return zirk::driver::CommandResult::fail("hostlog: takes no arguments");
    auto* recorder = dynamic_cast<engine::RecordingVmBackend*>(engine::VmBridge::instance().backend());
    if (!recorder) return zirk::driver::CommandResult::fail("hostlog: host calls are not being recorded");
    Json::Value calls(Json::arrayValue);
    for (const engine::VmCall& c : recorder->takeCalls()) {
        Json::Value call(Json::objectValue);
        call["class"] = c.className;
        call["method"] = c.method;
        call["signature"] = c.signature;
        Json::Value a(Json::arrayValue);
        for (const auto& v : c.args) a.append(ArgJson(v));
        call["args"] = a;
        calls.append(call);
    }
    Json::Value out(Json::objectValue);
    out["calls"] = calls;
    return zirk::driver::CommandResult::print(OneLine(out));
});
