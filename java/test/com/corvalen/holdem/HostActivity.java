package com.corvalen.holdem;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The test host: the activity class the game asks for. It records every call the game
 * makes, with the thread it came on, and answers as a real host does, from a thread of its
 * own ("host-ui", as Android's UI thread would): gems, entry tickets, interstitials and
 * rewarded videos. Its state goes to the game when the game first asks for the activity.
 */
public class HostActivity {
    /** One call of the game, as "method" or "method(argument)", and the thread it ran on. */
    public static final class Call {
        public final String method;
        public final String argument;
        public final String thread;

        Call(String method, String argument) {
            this.method = method;
            this.argument = argument;
            this.thread = Thread.currentThread().getName();
        }

        @Override
        public String toString() {
            return argument == null ? method : method + "(" + argument.replace("\n", "\\n") + ")";
        }
    }

    /** Instances the game made through the constructor without arguments. */
    public static final AtomicInteger constructed = new AtomicInteger();
    private static volatile HostActivity current;

    private final ExecutorService ui = Executors.newSingleThreadExecutor(r -> new Thread(r, "host-ui"));
    private final List<Call> calls = new ArrayList<>();
    private final List<String> sent = new ArrayList<>();

    // The host's state; touched on host-ui only.
    public boolean hasRewardedVideo = true;
    public boolean doubleRewardPeriod = false;
    public int gems = 512;
    public int maxHp = 20;
    public int hp = 20;
    public int refillPeriod = 180;
    public int secondsToNextTicket = -1;
    public int adInterval = 0;
    public String country = "US";
    /** While true, "gameResume" waits for {@link #closeInterstitial}, as if the ad were showing. */
    public volatile boolean holdInterstitials = false;
    private int interstitialsShowing = 0;

    public HostActivity() {
        constructed.incrementAndGet();
    }

    /** What Android's onCreate would do: make this the activity the game is handed. */
    public void onCreate() {
        current = this;
    }

    /** Shuts the host thread down; the activity is done. */
    public void onDestroy() {
        ui.shutdownNow();
        if (current == this) current = null;
    }

    /** The static method the game calls at start-up. The game is up: send it our state. */
    public static HostActivity getmForVeltoActitviy() {
        HostActivity activity = current;
        if (activity != null) {
            activity.record("getmForVeltoActitviy", null);
            activity.ui.execute(activity::sendLaunchState);
        }
        return activity;
    }

    private void sendLaunchState() {
        if (hasRewardedVideo) send("setRewardedVideo", "");
        if (doubleRewardPeriod) send("setDoubleReward", "");
        send("setGems", Integer.toString(gems));
        send("updateGemUI", "");
        send("setMaxHp", Integer.toString(maxHp));
        send("setRefillPeriod", Integer.toString(refillPeriod));
        send("hpNumSync", Integer.toString(hp));
        send("hpTimeSync", Integer.toString(secondsToNextTicket));
        send("setAdInterval", Integer.toString(adInterval));
        send("setCountry", country);
    }

    private void send(String method, String argument) {
        synchronized (sent) {
            sent.add(argument.isEmpty() ? method : method + "(" + argument + ")");
        }
        HoldemGame.sendMessage(method, argument);
    }

    private void record(String method, String argument) {
        synchronized (calls) {
            calls.add(new Call(method, argument));
        }
    }

    private static int parse(String s) {
        try {
            return Integer.parseInt(s.trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    // The host methods the game calls.

    public void showInterstitialAd() {
        record("showInterstitialAd", null);
        ui.execute(() -> {
            if (holdInterstitials) {
                interstitialsShowing++;
            } else {
                send("gameResume", "");
            }
        });
    }

    public void earnGemFromReward(String amount) {
        record("earnGemFromReward", amount);
        ui.execute(() -> {
            gems += parse(amount);
            send("setGems", Integer.toString(gems));
        });
    }

    public void consumeGems(String amount) {
        record("consumeGems", amount);
        ui.execute(() -> {
            int n = parse(amount);
            if (n > gems) return;  // refused: no onConsumeResultReceived
            gems -= n;
            send("setGems", Integer.toString(gems));
            send("onConsumeResultReceived", "");
        });
    }

    public void showRewardedVideoWithType(String type) {
        record("showRewardedVideoWithType", type);
        ui.execute(() -> {
            if (parse(type) == 40) {
                hp = maxHp;
                secondsToNextTicket = -1;
                send("hpNumSync", Integer.toString(hp));
                send("hpTimeSync", "-1");
            }
            send("onRewardedVideoCompleted", type);
        });
    }

    public void addGamePlayHP() {
        record("addGamePlayHP", null);
        ui.execute(() -> {
            if (hp == maxHp) secondsToNextTicket = refillPeriod;
            hp--;
            send("hpNumSync", Integer.toString(hp));
            send("hpTimeSync", Integer.toString(secondsToNextTicket));
        });
    }

    public void addGamePlay() {
        record("addGamePlay", null);
    }

    public void addGameRecord(String gameRecord) {
        record("addGameRecord", gameRecord);
    }

    public void sendFirebaseLogEvent(String event) {
        record("sendFirebaseLogEvent", event);
    }

    public void sendDebugLogEvent(String text) {
        record("sendDebugLogEvent", text);
    }

    // For the bridge's tests.

    public void throwingMethod() {
        record("throwingMethod", null);
        throw new IllegalStateException("host failure");
    }

    /** Tries to drive the game from inside a host call; records what that threw. */
    public void reenter() {
        String outcome = "refused";
        Runnable[] drives = {
            () -> HoldemGame.advance(1),
            () -> HoldemGame.drawFrame(new int[4], 2, 2),
            () -> HoldemGame.setSurfaceSize(2, 2),
            () -> HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, 1, 1),
            HoldemGame::pause,
        };
        for (Runnable drive : drives) {
            try {
                drive.run();
                outcome = "advanced";
            } catch (IllegalStateException e) {
                // waiting for itself: refused, as it must be
            }
        }
        HoldemGame.sendMessage("Probe", "echo", "from inside " + HoldemGame.isGameThread());
        record("reenter", outcome);
    }

    // For the tests that drive the host.

    /** The ad closes: the game resumes. */
    public void closeInterstitial() {
        ui.execute(() -> {
            if (interstitialsShowing > 0) {
                interstitialsShowing--;
                send("gameResume", "");
            }
        });
    }

    /** Waits until the host thread has done everything asked of it so far. */
    public void awaitIdle() throws InterruptedException {
        try {
            ui.submit(() -> {}).get();
        } catch (ExecutionException e) {
            throw new AssertionError(e);
        }
    }

    public List<Call> calls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    /** The messages this host has sent, as "method" or "method(argument)". */
    public List<String> sent() {
        synchronized (sent) {
            return new ArrayList<>(sent);
        }
    }
}
