package com.quovant.zirk;

/**
 * The host's side of the messages the Zirk library sends.
 *
 * <p>The library finds these static methods by name and signature at the moment of each
 * call, so their names, parameter types and {@code static void} form are fixed. Every
 * call arrives on the engine's thread (the thread that runs the library's frame loop)
 * and must return quickly: do the work on the UI thread or in the background and
 * answer later through the native methods of {@link Zirk}, never from inside the call.
 *
 * <p>The app installs one {@link Host} that does the real work (purchases, reward
 * videos, sign-in, leaderboards, achievements, cloud save, sharing, store pages, toasts).
 * Without a host every call is dropped.
 *
 * <p>Codes of {@link #doJniMessage} (value 0 unless said):
 * <pre>
 *  50 '2'  buy gold product value (0..5); on success answer doneIntMessage('z', value, 0, 0)
 *  80 'P'  a full screen is showing again        81 'Q'  a large popup covers the screen
 *  82 'R'  a small dialog is open                83 'S'  the small dialog is gone
 *  84 'T'  a match has been left
 *  85 'U'  play a reward video; answer doneRecvRewardADReward() when earned
 * 101 'e'  open the Facebook page               102 'f'  open the YouTube channel
 * 104 'h'  sign in when signed out, sign out when signed in; answer doneIsConnect(state)
 *          and, after a sign-in, doneGooPlayMessage("g")
 * 106 'j'  open the store's review page          107 'k'  show achievements
 * 108 'l'  show leaderboards                     111 'o'  show help
 * 114 'r'  share the game                        117 'u'  show more games
 * 122 'z'  unlock achievement number value
 * 301      submit value (gold) to the gold leaderboard
 * 302      submit value (battle wins) to the battle leaderboard
 * 303      the app-exit dialog is standing
 * </pre>
 * {@link #doStringMessage} code 120 'x' carries the user's short id for the reward or
 * coupon flow; its answer is doneIntMessage('w', gold, 0, 0), or value -1 on failure.
 */
public final class NetworkJNI {
    /** Save name of the profile's cloud copy. */
    public static final String SAVE_NAME = "quovantZirkData";

    /** What the app does with each message. Called on the engine's thread. */
    public interface Host {
        void jniMessage(int code, int value, int extra);
        void stringMessage(int code, String text);
        void toast(String text);
        /** A game tapped on the cross-promotion panel: open its store page. */
        void gameCall(String packageId);
        /** Upload the file at {@code path} as the cloud save {@code saveName}. */
        void savedGameSave(String saveName, String path);
        /**
         * Download the cloud save {@code saveName} over the file at {@code path}; when it has
         * been written, answer doneGooPlayMessage("u").
         */
        void savedGameLoad(String saveName, String path);
    }

    private static volatile Host host;

    private NetworkJNI() {}

    /** Installs the app's host (null drops every message). */
    public static void setHost(Host h) {
        host = h;
    }

    public static void doJniMessage(int code, int value, int extra) {
        Host h = host;
        if (h != null) h.jniMessage(code, value, extra);
    }

    public static void doStringMessage(int code, String text) {
        Host h = host;
        if (h != null) h.stringMessage(code, text);
    }

    public static void doMsgToast(String text) {
        Host h = host;
        if (h != null) h.toast(text);
    }

    public static void doGameCall(String packageId) {
        Host h = host;
        if (h != null) h.gameCall(packageId);
    }

    public static void doSavedGame_Save(String saveName, String path) {
        Host h = host;
        if (h != null) h.savedGameSave(saveName, path);
    }

    public static void doSavedGame_Load(String saveName, String path) {
        Host h = host;
        if (h != null) h.savedGameLoad(saveName, path);
    }
}
