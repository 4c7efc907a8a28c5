// The codes of the messages the game sends to the host ("doJniMessage" code,
// value), each with its meaning for the host.
#pragma once

enum e_HostMessage {
    HOST_BUY_GOLD = 50,            // '2': buy gold product n (value n = 0..5)
    HOST_SCREEN_BACK = 80,         // 'P': a full screen is showing again
    HOST_LARGE_POPUP = 81,         // 'Q': a large popup covers the screen
    HOST_SMALL_DIALOG = 82,        // 'R': a small dialog is open
    HOST_DIALOG_GONE = 83,         // 'S': the small dialog is gone
    HOST_MATCH_LEFT = 84,          // 'T': a match has been left
    HOST_REWARD_VIDEO = 85,        // 'U': play a reward video
    HOST_FACEBOOK = 101,           // 'e': open the Facebook page
    HOST_YOUTUBE = 102,            // 'f': open the YouTube channel
    HOST_SIGN_IN_OUT = 104,        // 'h': sign in when signed out, sign out when signed in
    HOST_REVIEW_PAGE = 106,        // 'j': open the store's review page
    HOST_ACHIEVEMENTS = 107,       // 'k': show achievements
    HOST_LEADERBOARDS = 108,       // 'l': show leaderboards
    HOST_HELP = 111,               // 'o': show help
    HOST_SHARE = 114,              // 'r': share the game
    HOST_MORE_GAMES = 117,         // 'u': show more games
    HOST_ACHIEVEMENT = 122,        // 'z': unlock achievement n = value
    HOST_GOLD_SCORE = 301,         // submit value = gold to the gold leaderboard
    HOST_BATTLE_SCORE = 302,       // submit value = battle wins to the battle leaderboard
    HOST_EXIT_DIALOG_SHOWN = 303,  // the app-exit dialog is standing
};
