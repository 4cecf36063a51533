package com.corvalen.holdem.test;

import static com.corvalen.holdem.test.Suite.check;
import static com.corvalen.holdem.test.Suite.equal;
import static com.corvalen.holdem.test.Suite.indexOf;
import static com.corvalen.holdem.test.Suite.takeLog;
import static com.corvalen.holdem.test.Suite.throwsOf;

import java.util.ArrayList;
import java.util.List;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * The bridge through real JNI, with the probe scene (tests/jni/probe_scene.cpp): the game's
 * start-up finds the host activity from its native main thread, texts cross unchanged, every
 * failure of the host is logged and cleared while the game goes on, and the host's threads
 * may only post from inside a host call.
 */
public final class BridgeTest {
    private static final double FRAME = 1.0 / 60;
    private static final String MAIN = HoldemGame.GAME_THREAD;

    private static HostActivity host;

    public static void main(String[] args) throws Exception {
        Suite suite = new Suite(args);
        suite.add("start-up finds the host activity from the main thread", () -> startUp(suite));
        suite.add("texts cross the boundary unchanged", () -> texts(suite));
        suite.add("host failures are logged and the game goes on", () -> failures(suite));
        suite.add("a host call may post but not drive the game", () -> reentry(suite));
        suite.add("press, stop, restart and refusals", () -> lifecycle(suite));
        suite.add("many calls on the native thread", () -> manyCalls(suite));
        suite.runAndExit();
    }

    private static void start(Suite suite, String name) {
        if (host != null) host.onDestroy();
        host = new HostActivity();
        host.onCreate();
        HoldemGame.start(suite.dataDir(name));
    }

    private static void probe(String method, String argument) {
        HoldemGame.sendMessage("Probe", method, argument);
    }

    private static List<HostActivity.Call> callsOf(String method) {
        List<HostActivity.Call> out = new ArrayList<>();
        for (HostActivity.Call c : host.calls()) if (c.method.equals(method)) out.add(c);
        return out;
    }

    private static void startUp(Suite suite) throws Exception {
        start(suite, "startup");
        int constructedBefore = HostActivity.constructed.get();
        check(callsOf("getmForVeltoActitviy").isEmpty(), "no frame has run: the activity is not asked for yet");
        HoldemGame.advance(FRAME);
        List<HostActivity.Call> asked = callsOf("getmForVeltoActitviy");
        equal(1, asked.size(), "the static method is called once");
        equal(MAIN, asked.get(0).thread, "thread of the start-up");
        equal(constructedBefore + 1, HostActivity.constructed.get(), "objects made with the constructor");

        // The host answered with its state from its own thread; the game gets it in that order.
        host.awaitIdle();
        HoldemGame.advance(FRAME);
        List<String> log = takeLog();
        indexOf(log, "probe mode embedded");
        List<String> arrived = new ArrayList<>();
        for (String line : log) {
            if (line.startsWith("probe ignores " + HoldemGame.RECEIVER + ".")) {
                arrived.add(line.substring(("probe ignores " + HoldemGame.RECEIVER + ".").length()));
            }
        }
        List<String> sentNames = new ArrayList<>();
        for (String s : host.sent()) sentNames.add(s.replaceAll("\\(.*", ""));
        equal(List.of("setRewardedVideo", "setGems", "updateGemUI", "setMaxHp", "setRefillPeriod", "hpNumSync",
                "hpTimeSync", "setAdInterval", "setCountry"), sentNames, "launch state, in order");
        equal(sentNames, arrived, "launch state as the game received it");
    }

    private static void texts(Suite suite) throws Exception {
        start(suite, "texts");
        HoldemGame.advance(FRAME);
        String[] samples = {"", "plain", "1\n540", "\u65e5\u672c\u8a9e", "nul\u0000inside", "\ud83c\udca1 ace",
                "lone \ud800 surrogate"};
        for (String s : samples) probe("echo", s);
        HoldemGame.advance(FRAME);
        List<HostActivity.Call> echoes = callsOf("sendDebugLogEvent");
        equal(samples.length, echoes.size(), "echoes");
        for (int i = 0; i < samples.length; i++) {
            // A lone surrogate is not text; it comes back as the replacement character.
            String expected = samples[i].replace('\ud800', '\ufffd');
            equal(expected, echoes.get(i).argument, "echo " + i);
            equal(MAIN, echoes.get(i).thread, "thread of echo " + i);
        }
    }

    private static void failures(Suite suite) throws Exception {
        start(suite, "failures");
        HoldemGame.advance(FRAME);
        takeLog();
        String hosts = "com/corvalen/holdem/test/StaticHosts$";
        // message, argument, the line the bridge logs (null: none), the line the probe logs after
        String[][] cases = {
            {"findClass", "com/corvalen/holdem/NoSuchHost", "Host class not found: com/corvalen/holdem/NoSuchHost",
                "probe class com/corvalen/holdem/NoSuchHost missing"},
            {"findClass", "com.corvalen.holdem.HostActivity", null, "probe class com.corvalen.holdem.HostActivity found"},
            {"findClass", hosts + "NoDefaultConstructor",
                "Host class has no constructor without arguments: " + hosts + "NoDefaultConstructor",
                "probe class " + hosts + "NoDefaultConstructor found"},
            {"findClass", hosts + "ThrowingConstructor", "Host class constructor threw: " + hosts
                + "ThrowingConstructor: java.lang.IllegalStateException: constructor failure",
                "probe class " + hosts + "ThrowingConstructor found"},
            {"call", "noSuchMethod", "Host method not found: noSuchMethod()V", null},
            {"callWith", "noSuchMethod:x", "Host method not found: noSuchMethod(Ljava/lang/String;)V", null},
            {"call", "sendDebugLogEvent", "Host method not found: sendDebugLogEvent()V", null},
            {"call", "throwingMethod",
                "Host method threw: throwingMethod: java.lang.IllegalStateException: host failure", null},
            {"callStatic", hosts + "Throwing:getmForVeltoActitviy",
                "Host static method threw: getmForVeltoActitviy: java.lang.IllegalStateException: no activity",
                "probe static getmForVeltoActitviy none"},
            {"callStatic", hosts + "ReturnsNull:getmForVeltoActitviy",
                "Host static method returned null: getmForVeltoActitviy", "probe static getmForVeltoActitviy none"},
            {"callStatic", hosts + "Missing:getmForVeltoActitviy",
                "Host static method not found: getmForVeltoActitviy", "probe static getmForVeltoActitviy none"},
            {"callStatic", hosts + "NotStatic:getmForVeltoActitviy",
                "Host static method not found: getmForVeltoActitviy", "probe static getmForVeltoActitviy none"},
            {"callStatic", hosts + "ReturnsPrimitive:getmForVeltoActitviy",
                "Host static method not found: getmForVeltoActitviy", "probe static getmForVeltoActitviy none"},
            {"callStatic", hosts + "Private:getmForVeltoActitviy", null, "probe static getmForVeltoActitviy object"},
            {"callStatic", "com/corvalen/holdem/Nowhere:getmForVeltoActitviy",
                "Host call on an unknown object: getmForVeltoActitviy", "probe static getmForVeltoActitviy none"},
        };
        for (String[] c : cases) {
            probe(c[0], c[1]);
            HoldemGame.advance(FRAME);
            List<String> log = takeLog();
            int done = indexOf(log, "probe done " + c[0]);
            if (c[2] != null) check(indexOf(log, c[2]) < done, c[1] + ": logged during the call");
            if (c[3] != null) indexOf(log, c[3]);
            if (c[2] == null) {
                for (String line : log) check(!line.startsWith("Host "), c[1] + ": nothing failed, yet " + line);
            }
        }
        // The game went on: a call after all of them arrives.
        probe("echo", "still here");
        HoldemGame.advance(FRAME);
        List<HostActivity.Call> echoes = callsOf("sendDebugLogEvent");
        equal("still here", echoes.get(echoes.size() - 1).argument, "last echo");
        equal(1, callsOf("throwingMethod").size(), "the throwing method ran");

        // The embedded game's own calls take the bridge too: the interstitial request.
        probe("pause", "");
        HoldemGame.advance(FRAME);
        indexOf(takeLog(), "probe paused yes");
        equal(MAIN, callsOf("showInterstitialAd").get(0).thread, "thread of showInterstitialAd");
    }

    private static void reentry(Suite suite) throws Exception {
        start(suite, "reentry");
        HoldemGame.advance(FRAME);
        check(!HoldemGame.isGameThread(), "the test thread is not the game's");
        probe("call", "reenter");
        HoldemGame.advance(FRAME);
        equal("refused", callsOf("reenter").get(0).argument, "advance from inside a host call");
        HoldemGame.advance(FRAME);  // the message posted from inside arrives with the next frame
        List<HostActivity.Call> echoes = callsOf("sendDebugLogEvent");
        equal("from inside true", echoes.get(echoes.size() - 1).argument, "posted from inside the call");
    }

    private static void lifecycle(Suite suite) throws Exception {
        // Delivered with the first frame, ahead of the scene's start-up (so not an echo,
        // which needs the activity).
        HoldemGame.sendMessage("Probe", "findClass", "sent.before.Start");
        start(suite, "lifecycle");
        throwsOf(IllegalStateException.class, () -> HoldemGame.start(suite.dataDir("again")), "second start");
        HoldemGame.advance(FRAME);
        List<String> log = takeLog();
        indexOf(log, "probe class sent.before.Start missing");

        check(HoldemGame.press("probeButton"), "press an existing control");
        check(!HoldemGame.press("noSuchControl"), "press a missing control");
        log = takeLog();
        equal(1, (int) log.stream().filter("probe pressed"::equals).count(), "presses that reached the button");

        throwsOf(IllegalArgumentException.class, () -> HoldemGame.advance(-1), "negative seconds");
        throwsOf(IllegalArgumentException.class, () -> HoldemGame.advance(Double.NaN), "NaN seconds");
        try {
            HoldemGame.advance(16.7e6);  // a 60 Hz frame in nanoseconds
            throw new AssertionError("nanoseconds for seconds were taken");
        } catch (IllegalArgumentException e) {
            check(e.getMessage().contains("nanoseconds"), "the refusal says why: " + e.getMessage());
        }
        HoldemGame.advance(HoldemGame.MAX_ADVANCE_SECONDS);  // taken, its work bounded
        check(HoldemGame.press("probeButton"), "the game goes on after a long step");
        takeLog();
        throwsOf(NullPointerException.class, () -> HoldemGame.press(null), "null control");
        throwsOf(NullPointerException.class, () -> HoldemGame.sendMessage(null, "echo", ""), "null object");

        HoldemGame.stop();
        check(!HoldemGame.isRunning(), "stopped");
        HoldemGame.stop();  // again: nothing to do
        throwsOf(IllegalStateException.class, () -> HoldemGame.advance(1), "advance after stop");
        throwsOf(IllegalStateException.class, () -> HoldemGame.press("probeButton"), "press after stop");
        throwsOf(NullPointerException.class, () -> HoldemGame.start(null), "null data folder");
        throwsOf(IllegalArgumentException.class, () -> HoldemGame.start(""), "empty data folder");

        // A new game asks for the activity again.
        start(suite, "lifecycle2");
        HoldemGame.advance(FRAME);
        equal(1, callsOf("getmForVeltoActitviy").size(), "start-up of the second game");
        HoldemGame.stop();
    }

    private static void manyCalls(Suite suite) throws Exception {
        start(suite, "many");
        HoldemGame.advance(FRAME);
        final int n = 20000;  // far beyond any local reference table
        for (int i = 0; i < n; i++) probe("echo", Integer.toString(i));
        HoldemGame.advance(FRAME);
        List<HostActivity.Call> echoes = callsOf("sendDebugLogEvent");
        equal(n, echoes.size(), "echoes");
        equal(Integer.toString(n - 1), echoes.get(n - 1).argument, "last echo");
    }
}
