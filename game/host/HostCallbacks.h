// The host's answers, as plain C++ calls.
//
// Each function is one exported native callback of the host activity
// (com.quovant.zirk.Zirk) or of the cross-promotion helper
// (com.quovant.utils.MoreManager), with the Java arguments already converted:
// strings to UTF-8 (a Java null reads as ""), byte arrays to a byte string.
// The JNI glue, the desktop host and the headless driver's `host` command all
// deliver through these, so every platform gets the same effects.
//
// Call them on the engine's thread only (the game has no locks). They may
// resume a paused engine and write the profile file; none of them calls back
// into the caller synchronously apart from the host messages named below.
#pragma once

#include <optional>
#include <string>

namespace zirk::host {

// Product display texts "t0|t1|...": stored into hNetworkMessage::inappList.
void doneInappList(const std::string& list);
// A reward video is ready: hDatahandler::isRewardAdReady = true.
void doneRecvRewardAD();
// A reward video was watched: +300 gold, saved.
void doneRecvRewardADReward();
// kind 'z': purchase of product value 0..5; kind 'w': a gold reward (value < 0: failed).
void doneIntMessage(int kind, int value, int unused1, int unused2);
// The sign-in state.
void doneIsConnect(bool connected);
// The player id; nothing is kept.
void doneGooglePlayerId(const std::string& playerId);
// The app pauses: a running match is asked to open its pause popup.
void doneAppPause();
// The user's country code; a code that is not a short run of letters, digits,
// '-' or '_' is ignored (it becomes part of a picture path).
void doneGooglePlayNation(const std::string& code);
// The interface language 0..15; other values are ignored.
void doneLanguageCode(int index);
// The app's version.
void doneVerCode(int code, const std::string& name);
// 'g': signed in, ask for the cloud copy; 'u': the cloud copy was written, reload.
// Only the first byte counts; an empty message does nothing.
void doneGooPlayMessage(const std::string& message);

// The two cross-promotion answers are defined in game/promo/PromoCallbacks.cpp.
// Cross-promotion: where the list of other games is. A Java null arrives as nullopt.
void NativeMoreSet(const std::optional<std::string>& osKey, const std::optional<std::string>& imageType,
                   const std::optional<std::string>& country, const std::optional<std::string>& appId,
                   const std::optional<std::string>& url, int screen, int noFirstShow);
// Cross-promotion: one installed package id.
void NativeInstallPackage(const std::string& packageId);

}  // namespace zirk::host
