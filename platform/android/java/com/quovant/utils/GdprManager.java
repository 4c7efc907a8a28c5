package com.quovant.utils;

import java.util.Locale;

/**
 * The host's side of the library's GDPR consent: the device's country and a way to open a
 * web page outside the game. The library calls both static methods by name and signature
 * on the engine's thread; they must return quickly.
 */
public final class GdprManager {
    /** What the app provides. Called on the engine's thread. */
    public interface Host {
        /** The device's ISO 3166 country code (for example from the SIM), or "" when unknown. */
        String country();
        /** Opens the page outside the game (for example with an ACTION_VIEW intent). */
        void openUrl(String url);
    }

    private static volatile Host host;

    private GdprManager() {}

    public static void setHost(Host h) {
        host = h;
    }

    /** The device's country code; without a host, the default locale's country. */
    public static String gdpr_getCountry() {
        Host h = host;
        String country = h != null ? h.country() : Locale.getDefault().getCountry();
        return country != null ? country : "";
    }

    /** Opens {@code url} outside the game; without a host nothing happens. */
    public static void gdpr_openUrl(String url) {
        Host h = host;
        if (h != null && url != null) h.openUrl(url);
    }
}
