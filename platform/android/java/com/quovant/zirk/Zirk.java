package com.quovant.zirk;

import java.util.concurrent.Executor;

/**
 * The native half of the host activity: the answers the app gives the Zirk library.
 *
 * <p>The library exports these methods as {@code Java_com_quovant_zirk_Zirk_<name>}; the
 * class name and the signatures are fixed. The app's activity owns one {@code Zirk}
 * (or is declared as this class) after {@code System.loadLibrary("zirk")}.
 *
 * <h2>The engine's thread</h2>
 * The library has no locks: every native method must be called on the engine's thread,
 * the thread that runs its frame loop (on Android the GL renderer thread). The answers of
 * store, video, sign-in and cloud services arrive on other threads, so the app hands them
 * over with {@link #post}: construct {@code Zirk} with an {@link Executor} that runs
 * tasks on the engine's thread, for example {@code new Zirk(glSurfaceView::queueEvent)},
 * and write
 * <pre>
 *   zirk.post(() -&gt; zirk.doneIntMessage('z', product, 0, 0));
 * </pre>
 * {@code post} never runs the task inside the caller's stack when the executor queues;
 * tasks posted from the engine's thread itself run at its next turn, which is also how an
 * answer given "later" must arrive.
 */
public class Zirk {
    private final Executor engineThread;

    /** @param engineThread runs tasks on the engine's thread, in order */
    public Zirk(Executor engineThread) {
        this.engineThread = engineThread;
    }

    /** Runs {@code task} on the engine's thread. */
    public void post(Runnable task) {
        engineThread.execute(task);
    }

    /** Display texts of the six gold products, separated by '|' ("" keeps the current ones). */
    public native void doneInappList(String list);

    /** A reward video is ready to be shown. */
    public native void doneRecvRewardAD();

    /** The user watched a reward video to the end: the library pays its reward. */
    public native void doneRecvRewardADReward();

    /**
     * An answer with a number: kind 'z' a finished purchase of product value (0..5),
     * kind 'w' a gold reward of value (-1: the reward failed). The last two are unused.
     */
    public native void doneIntMessage(int kind, int value, int unused1, int unused2);

    /** The sign-in state after a sign-in or sign-out. */
    public native void doneIsConnect(boolean connected);

    /** The signed-in player's id (the library keeps nothing of it). */
    public native void doneGooglePlayerId(String playerId);

    /** The activity is pausing: a running match opens its pause popup. */
    public native void doneAppPause();

    /** The user's country code (letters, digits, '-' or '_', at most 16). */
    public native void doneGooglePlayNation(String code);

    /** The interface language, 0..15. Deliver it before the library starts. */
    public native void doneLanguageCode(int index);

    /** The app's version code and name (the name is shown in the options). */
    public native void doneVerCode(int code, String name);

    /**
     * A sign-in or cloud-save event, by its first byte: 'g' signed in (the library asks
     * for the cloud copy of its profile), 'u' the cloud copy has been written over the
     * profile file (the library reloads it).
     */
    public native void doneGooPlayMessage(byte[] message);
}
