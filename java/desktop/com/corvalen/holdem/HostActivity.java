package com.corvalen.holdem;

import com.corvalen.holdem.desktop.DesktopHost;

/**
 * The class the game asks for its host activity (the library's ACTIVITY_PATH): the game
 * makes one throwaway instance and calls {@link #getmForVeltoActitviy}, then calls these
 * methods on the object it returns, on its main thread. Each hands the request to the
 * desktop host, which answers the way an Android host would.
 */
public final class HostActivity {
    private static volatile DesktopHost host;

    /** What an Android activity's onCreate does: makes the host the object the game is handed. */
    public static void register(DesktopHost h) {
        host = h;
    }

    public static HostActivity getmForVeltoActitviy() {
        DesktopHost h = host;
        if (h == null) return null;
        h.gameAskedForActivity();
        return new HostActivity();
    }

    public void showInterstitialAd() {
        host.showInterstitial();
    }

    public void earnGemFromReward(String amount) {
        host.earnGems(amount);
    }

    public void consumeGems(String amount) {
        host.consumeGems(amount);
    }

    public void showRewardedVideoWithType(String type) {
        host.showRewardedVideo(type);
    }

    public void addGamePlayHP() {
        host.spendTicket();
    }

    public void addGamePlay() {
        host.log("free-mode hand");
    }

    public void addGameRecord(String record) {
        host.log("record " + record.replace("\n", " "));
    }

    public void sendFirebaseLogEvent(String event) {
        host.log("analytics " + event);
    }

    public void sendDebugLogEvent(String text) {
        host.log("debug " + text);
    }
}
