package com.quovant.zirk;

/**
 * A host class that lacks what the library looks for: no doMsgToast at all, and
 * doSavedGame_Save with a signature the library does not ask for. Everything else is
 * as in the real class, so the test harness runs against it unchanged.
 */
public final class NetworkJNI {
    public interface Host {
        void jniMessage(int code, int value, int extra);
        void stringMessage(int code, String text);
        void toast(String text);
        void gameCall(String packageId);
        void savedGameSave(String saveName, String path);
        void savedGameLoad(String saveName, String path);
    }

    private static volatile Host host;

    private NetworkJNI() {}

    public static void setHost(Host h) { host = h; }

    public static void doJniMessage(int code, int value, int extra) {
        Host h = host;
        if (h != null) h.jniMessage(code, value, extra);
    }

    public static void doStringMessage(int code, String text) {
        Host h = host;
        if (h != null) h.stringMessage(code, text);
    }

    public static void doGameCall(String packageId) {
        Host h = host;
        if (h != null) h.gameCall(packageId);
    }

    public static void doSavedGame_Save(String path) {
        Host h = host;
        if (h != null) h.savedGameSave("?", path);
    }

    public static void doSavedGame_Load(String saveName, String path) {
        Host h = host;
        if (h != null) h.savedGameLoad(saveName, path);
    }
}
