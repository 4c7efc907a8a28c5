package com.quovant.utils;

/**
 * The host's side of the cross-promotion panel: it tells the library where the list of
 * the maker's other games is and which of them are installed already.
 *
 * <p>Both native methods must be called on the engine's thread (see
 * {@link com.quovant.zirk.Zirk#post}); report installed packages before or after
 * {@link #NativeMoreSet}, the library checks the list whenever it prepares the panel.
 */
public final class MoreManager {
    private MoreManager() {}

    /**
     * Asks the library to fetch the cross-promotion list.
     *
     * @param osKey "AOS_PACKAGE" on Android ("iOS_APPID" on iOS); other keys are refused
     * @param imageType "webp" or "png"; other types are refused
     * @param country the user's country code, or null
     * @param appId this app's package id (required)
     * @param url address of the list document (required)
     * @param screen 0 for a wide panel, anything else for a tall one
     * @param noFirstShow 1: do not show the panel by chance at the end of the intro
     */
    public static native void NativeMoreSet(String osKey, String imageType, String country, String appId,
                                            String url, int screen, int noFirstShow);

    /** Reports one installed package id; the panel shows installed games dimmed under a badge. */
    public static native void NativeInstallPackage(String packageId);
}
